#include "controller/queue/queuelistsink.h"

#include <QListWidget>
#include <algorithm>

#include "controller/queue/queuesong.h"

// Rows taken off the end per removal: the list shifts the rows after each one it takes
// out, so a big cut made at once from its start costs the square of its length.
static const int rowsPerCut = 1000;

// The view lays itself out again over all its rows at each turn of the event loop after
// rows were added, so a whole read adds them in large batches rather than at every slice of
// the answer: how often the view is laid out then depends on the playlist's length alone,
// not on how the bytes arrive.
static const size_t batchRows = 4096;

QueueListSink::QueueListSink(QListWidget *list, const QIcon &currentIcon, const QIcon &otherIcon,
                             std::function<int()> markedRow, std::function<void()> changed)
    : list(list), currentIcon(currentIcon), otherIcon(otherIcon), markedRow(std::move(markedRow)),
      changed(std::move(changed))
{
}

QueueListSink::~QueueListSink()
{
    qDeleteAll(pending);
}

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
    qDeleteAll(pending);
    pending.clear();
    // No repaint and no layout per entry while tens of thousands of them come.
    list->setUpdatesEnabled(false);
    list->clear();
}

void QueueListSink::appendRow(const QueueSong &song)
{
    pending.push_back(
        new QListWidgetItem(song.pos == markedRow() ? currentIcon : otherIcon, song.text));
    if (pending.size() >= batchRows)
        flushPending();
}

void QueueListSink::endRebuild(bool keep)
{
    if (keep) {
        flushPending();
    } else {
        qDeleteAll(pending);
        pending.clear();
    }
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
    // Appending an item made without a view: one constructed into the view announces its
    // text as a change, which makes each append cost a search through the whole list.
    for (QListWidgetItem *item : pending)
        list->addItem(item);
    pending.clear();
}
