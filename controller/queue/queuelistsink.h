// The one filler of the panel's playlist: plain entries of text and icon, appended in large
// batches by a whole read, or made in bulk as placeholders by the windowed reads and filled
// as their songs arrive.
#ifndef KORVO_CONTROLLER_QUEUELISTSINK_H
#define KORVO_CONTROLLER_QUEUELISTSINK_H

#include <QIcon>
#include <QStringList>
#include <functional>
#include <vector>

#include "controller/queue/queuesink.h"

class QListWidget;
struct QueueSong;

class QueueListSink : public QueueSink
{
public:
    // `markedRow` tells which row carries the current song's icon; a row that gets its song
    // takes that icon or the other one. `changed` runs after each batch (the summary line).
    QueueListSink(QListWidget *list, const QIcon &currentIcon, const QIcon &otherIcon,
                  std::function<int()> markedRow, std::function<void()> changed = nullptr);
    ~QueueListSink() override;

    void resizeRows(int length) override;
    void showRow(int row, const QueueRows::Song *song) override;
    void visibleRows(int *first, int *last) const override;
    void rowsChanged() override;

    // A whole read: the view is emptied, takes each song as the next row, and is shown
    // again at the end with the rows read so far, or without them (`keep` false) when the
    // connection has ended meanwhile and emptied the view.
    void beginRebuild();
    void appendRow(const QueueSong &song);
    void endRebuild(bool keep);
    // Scrolls the view so that the marked row is on screen, if there is one.
    void showMarkedRow();

private:
    void flushPending();

    QListWidget *list;
    QIcon currentIcon;
    QIcon otherIcon;
    std::function<int()> markedRow;
    std::function<void()> changed;
    // A row kept its text but not its song: the rows on screen are painted again.
    bool repaint = false;
    // Texts of a whole read's entries not yet in the view, and which of them name the
    // marked row's place, in order.
    QStringList pending;
    std::vector<qsizetype> pendingMarked;
};

#endif
