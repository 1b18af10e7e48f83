// The queue loader's rows in the panel's playlist: plain entries of text and icon, made in
// bulk as placeholders and filled as their songs arrive.
#ifndef KORVO_CONTROLLER_QUEUELISTSINK_H
#define KORVO_CONTROLLER_QUEUELISTSINK_H

#include <QIcon>
#include <functional>

#include "controller/queue/queuesink.h"

class QListWidget;

class QueueListSink : public QueueSink
{
public:
    // `markedRow` tells which row carries the current song's icon; a row that gets its song
    // takes that icon or the other one. `changed` runs after each batch (the summary line).
    QueueListSink(QListWidget *list, const QIcon &currentIcon, const QIcon &otherIcon,
                  std::function<int()> markedRow, std::function<void()> changed = nullptr);

    void resizeRows(int length) override;
    void showRow(int row, const QueueRows::Song *song) override;
    void visibleRows(int *first, int *last) const override;
    void rowsChanged() override;

private:
    QListWidget *list;
    QIcon currentIcon;
    QIcon otherIcon;
    std::function<int()> markedRow;
    std::function<void()> changed;
    // A row kept its text but not its song: the rows on screen are painted again.
    bool repaint = false;
};

#endif
