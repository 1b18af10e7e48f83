#include "controller/queue/queuelistsink.h"

#include <QListWidget>
#include <algorithm>

// Rows taken off the end per removal: the list shifts the rows after each one it takes
// out, so a big cut made at once from its start costs the square of its length.
static const int rowsPerCut = 1000;

QueueListSink::QueueListSink(QListWidget *list, const QIcon &currentIcon, const QIcon &otherIcon,
                             std::function<int()> markedRow, std::function<void()> changed)
    : list(list), currentIcon(currentIcon), otherIcon(otherIcon), markedRow(std::move(markedRow)),
      changed(std::move(changed))
{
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
