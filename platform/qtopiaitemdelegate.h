// The phone platform's list-item painter: each entry's icon and text in one row.
#ifndef KORVO_PLATFORM_QTOPIAITEMDELEGATE_H
#define KORVO_PLATFORM_QTOPIAITEMDELEGATE_H

#include <QStyledItemDelegate>

class QtopiaItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QtopiaItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif
