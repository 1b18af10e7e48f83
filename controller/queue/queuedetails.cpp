/*
 * Switches a list between its own delegate and one that paints artist and length from the row
 * record, with a totals line shown or hidden alongside. Switching on keeps the list's delegate so
 * that switching off can restore it.
 */
#include "controller/queue/queuedetails.h"

#include <QListWidget>

#include "views/queuesummary.h"
#include "views/songdetailsdelegate.h"

const char *const QueueDetails::settingsKey = "Playlist/details";

QueueDetails::QueueDetails(QListWidget *list, QueueRows *rows, QObject *parent)
    : QObject(parent), list(list), rows(rows), summaryLine(new QueueSummary(list))
{
}

void QueueDetails::setEnabled(bool enabled)
{
    // A repeated "on" would save the details painter as the plain one.
    if (enabled == on)
        return;
    on = enabled;
    if (on) {
        plainPainter = list->itemDelegate();
        QueueRows *record = rows;
        detailsPainter = new SongDetailsDelegate(
            [record](int row, SongDetailsDelegate::Details *details) {
                const QueueRows::Song *song = record->songAt(row);
                if (song == nullptr)
                    return false;
                details->artist = song->artist;
                details->seconds = song->seconds;
                return true;
            },
            list);
        list->setItemDelegate(detailsPainter);
        refresh();
        summaryLine->show();
    } else {
        // The list does not own its delegate, so it gets the old one back before the details
        // painter is deleted.
        list->setItemDelegate(plainPainter);
        delete detailsPainter;
        detailsPainter = nullptr;
        summaryLine->hide();
    }
}

void QueueDetails::refresh()
{
    if (on)
        summaryLine->showTotals(rows->count(), rows->totalSeconds());
}
