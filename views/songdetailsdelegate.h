// The playlist's painter with song details: the title on one line, and below it, in smaller
// type, the artist and the song's length.
#ifndef KORVO_VIEWS_SONGDETAILSDELEGATE_H
#define KORVO_VIEWS_SONGDETAILSDELEGATE_H

#include <QString>
#include <functional>

#include "platform/qtopiaitemdelegate.h"

class SongDetailsDelegate : public QtopiaItemDelegate
{
    Q_OBJECT
public:
    struct Details {
        QString artist;
        // Whole seconds, -1 when unknown.
        int seconds = -1;
    };
    // Fills in the details of the entry at a row; false for a row that has none yet.
    using Source = std::function<bool(int row, Details *details)>;

    explicit SongDetailsDelegate(Source source, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The smaller type of the details line, made from the list's font as the other lists'
    // second lines are.
    static QFont detailsFont(const QFont &font);

private:
    Source source;
};

#endif
