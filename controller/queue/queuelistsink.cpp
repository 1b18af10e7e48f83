#include "controller/queue/queuelistsink.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

#include "controller/queue/queuesong.h"

// Rows taken off the end per removal: the list shifts the rows after each one it takes
// out, so a big cut made at once from its start costs the square of its length.
static const int rowsPerCut = 1000;

// The view lays itself out again over all its rows at each turn of the event loop after
// rows were added, so a whole read adds them in large batches rather than at every slice of
// the answer: how often the view is laid out then depends on the playlist's length alone,
// not on how the bytes arrive. Each layout goes over every row so far, so the fewer batches
// the better, as long as inserting one batch, at the end of a slice of reading, keeps the
// window's event loop waiting no more than a few milliseconds.
static const size_t batchRows = 8192;

QueueListSink::QueueListSink(QListWidget *list, const QIcon &currentIcon, const QIcon &otherIcon,
                             std::function<int()> markedRow, std::function<void()> changed)
    : list(list), currentIcon(currentIcon), otherIcon(otherIcon), markedRow(std::move(markedRow)),
      changed(std::move(changed))
{
}

QueueListSink::~QueueListSink() = default;

void QueueListSink::resizeRows(int length)
{
    QAbstractItemModel *model = list->model();
    const int count = list->count();
    if (length > count) {
        // One insertion for all of them: a row at a time costs a layout signal each.
        model->insertRows(count, length - count);
    } else {
        while (list->count() > length) {
            const int cut = std::min(rowsPerCut, list->count() - length);
            model->removeRows(list->count() - cut, cut);
        }
    }
}

void QueueListSink::showRow(int row, const QueueRows::Song *song)
{
    QListWidgetItem *item = list->item(row);
    if (item == nullptr)
        return;
    const QString text = song != nullptr ? song->text : QString();
    if (item->text() != text) {
        item->setText(text);
    } else {
        // Two songs of one title: the details below the title still change. Updating the
        // row itself would lay out the whole list first, which each new text asks for.
        repaint = true;
    }
    if (song != nullptr && item->icon().isNull())
        item->setIcon(row == markedRow() ? currentIcon : otherIcon);
}

void QueueListSink::visibleRows(int *first, int *last) const
{
    *first = 0;
    *last = -1;
    if (list->count() == 0 || !list->isVisible())
        return;
    const QRect area = list->viewport()->rect();
    QModelIndex top = list->indexAt(area.topLeft() + QPoint(1, 1));
    QModelIndex bottom = list->indexAt(QPoint(area.left() + 1, area.bottom() - 1));
    *first = top.isValid() ? top.row() : 0;
    *last = bottom.isValid() ? bottom.row() : list->count() - 1;
}

void QueueListSink::rowsChanged()
{
    if (repaint)
        list->viewport()->update();
    repaint = false;
    if (changed)
        changed();
}

void QueueListSink::beginRebuild()
{
    pending.clear();
    pendingMarked.clear();
    // No repaint and no layout per entry while tens of thousands of them come.
    list->setUpdatesEnabled(false);
    list->clear();
}

void QueueListSink::appendRow(const QueueSong &song)
{
    if (song.pos == markedRow())
        pendingMarked.push_back(pending.size());
    pending.append(song.text);
    if ((size_t)pending.size() >= batchRows)
        flushPending();
}

void QueueListSink::endRebuild(bool keep)
{
    if (keep)
        flushPending();
    pending.clear();
    pendingMarked.clear();
    list->setUpdatesEnabled(true);
    if (changed)
        changed();
}

void QueueListSink::showMarkedRow()
{
    if (QListWidgetItem *item = list->item(markedRow()))
        list->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void QueueListSink::flushPending()
{
    if (pending.isEmpty())
        return;
    // The whole batch in one insertion: a row at a time costs a pair of insertion signals
    // per row, and every listener of the model hears each of them.
    const int first = list->count();
    list->insertItems(first, pending);
    {
        // The rows are new to everyone who listens: told of their insertion just now, they
        // read the icon with the rest of the row. The view lays them out and paints them only
        // later. A change notice per icon would tell nobody anything.
        const QSignalBlocker quiet(list->model());
        auto marked = pendingMarked.cbegin();
        for (qsizetype i = 0; i < pending.size(); i++) {
            const bool current = marked != pendingMarked.cend() && *marked == i;
            if (current)
                ++marked;
            list->item(first + (int)i)->setIcon(current ? currentIcon : otherIcon);
        }
    }
    pending.clear();
    pendingMarked.clear();
}
