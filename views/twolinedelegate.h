// A list row of two lines: the entry's text, and below it a second text in smaller type.
#ifndef KORVO_VIEWS_TWOLINEDELEGATE_H
#define KORVO_VIEWS_TWOLINEDELEGATE_H

#include <QStyledItemDelegate>

#include "platform/fingersize.h"

class TwoLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The item data role of the second line's text.
    static constexpr int secondLineRole = Qt::UserRole + 1;
    // Rows are at least this tall, for a finger.
    static constexpr int minimumRowHeight = fingerHeight;

    explicit TwoLineDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The second line's font: the row's, a little smaller.
    static QFont secondLineFont(const QFont &font);
};

#endif
