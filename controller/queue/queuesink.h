// What the queue loader needs of the playlist view: rows to size and fill, and which of them
// are on screen.
#ifndef KORVO_CONTROLLER_QUEUESINK_H
#define KORVO_CONTROLLER_QUEUESINK_H

#include "controller/queue/queuerows.h"

class QueueSink
{
public:
    virtual ~QueueSink() = default;

    // The view has `length` rows from now on: rows past it go, new ones are placeholders.
    virtual void resizeRows(int length) = 0;
    // The row shows the song; a null song makes it a placeholder again.
    virtual void showRow(int row, const QueueRows::Song *song) = 0;
    // The first and the last row on screen; `last` below `first` when none is.
    virtual void visibleRows(int *first, int *last) const = 0;
    // A batch of rows has been shown or resized (for the summary line).
    virtual void rowsChanged() {}
};

#endif
