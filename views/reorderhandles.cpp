#include "views/reorderhandles.h"

#include <QListWidget>
#include <QPainter>

// A finger's width: the strip a press must hit to take a row.
static const int stripWidth = 48;
static const int gripWidth = 20;
static const int gripLines = 3;
static const int gripSpacing = 5;
static const int dropLineWidth = 3;

// A child of the list rather than of its viewport, which moves its children as it scrolls.
ReorderHandles::ReorderHandles(QListWidget *list) : QWidget(list), list(list)
{
    setObjectName(QStringLiteral("korvo_reorderhandles"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(list->viewport()->geometry());
}

int ReorderHandles::handleWidth()
{
    return stripWidth;
}

void ReorderHandles::showDrag(int from, int to)
{
    fromRow = from;
    toRow = to;
    update();
}

void ReorderHandles::paintEvent(QPaintEvent *)
{
    if (list->count() == 0)
        return;
    QPainter painter(this);
    // Rows are laid out in the viewport's coordinates, which this widget shares but for
    // the list's frame.
    const QPoint origin = list->viewport()->geometry().topLeft() - geometry().topLeft();
    painter.translate(origin);
    const QPalette &colours = list->palette();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    const int first = top.isValid() ? top.row() : 0;
    for (int row = first; row < list->count(); row++) {
        const QRect rect = list->visualItemRect(list->item(row));
        if (rect.top() > height())
            break;
        if (row == fromRow) {
            QColor marked = colours.color(QPalette::Highlight);
            marked.setAlpha(90);
            painter.fillRect(rect, marked);
        }
        // The strip keeps the row's text from running under the grip.
        const QRect strip(width() - stripWidth, rect.top(), stripWidth, rect.height());
        painter.fillRect(strip, row == fromRow ? colours.color(QPalette::Highlight)
                                               : colours.color(QPalette::Base));
        painter.setPen(QPen(colours.color(QPalette::Text), 2));
        const int left = strip.center().x() - gripWidth / 2;
        const int firstLine = strip.center().y() - (gripLines - 1) * gripSpacing / 2;
        for (int line = 0; line < gripLines; line++) {
            const int y = firstLine + line * gripSpacing;
            painter.drawLine(left, y, left + gripWidth, y);
        }
    }
    if (fromRow >= 0 && toRow >= 0 && toRow != fromRow) {
        QListWidgetItem *target = list->item(toRow);
        if (target != nullptr) {
            const QRect rect = list->visualItemRect(target);
            // A row taken downwards lands below the target row, one taken upwards above it.
            const int y = toRow > fromRow ? rect.bottom() : rect.top();
            painter.fillRect(QRect(0, y - dropLineWidth / 2, width(), dropLineWidth),
                             colours.color(QPalette::Highlight));
        }
    }
}
