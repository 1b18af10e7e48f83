/*
 * Shows a song's lyrics in a list that shares its place with a label for songs without any.
 * setLines, showNone and showReading each empty the list, forget the marked row and leave one of
 * the two widgets visible. markLine then moves the highlight from row to row.
 */
#include "views/lyricsview.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

LyricsView::LyricsView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list = new QListWidget(this);
    list->setAccessibleName(tr("Lyrics"));
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lines are read, not chosen.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::NoFrame);
    noneLabel = new QLabel(tr("No lyrics for this song"), this);
    noneLabel->setAlignment(Qt::AlignCenter);
    noneLabel->setWordWrap(true);
    layout->addWidget(list, 1);
    layout->addWidget(noneLabel, 1);
    showReading();
}

void LyricsView::setLines(const QStringList &lines)
{
    // Forgotten together with the old rows: markLine returns at once for the row in marked, so a 2
    // left here would keep row 2 of the new song unmarked.
    marked = -1;
    list->clear();
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(line, list);
        item->setTextAlignment(Qt::AlignCenter);
    }
    noneLabel->hide();
    list->show();
}

void LyricsView::showNone()
{
    marked = -1;
    list->clear();
    list->hide();
    noneLabel->show();
}

void LyricsView::showReading()
{
    marked = -1;
    list->clear();
    list->show();
    noneLabel->hide();
}

bool LyricsView::showsNone() const
{
    // Asks for the label's own hidden flag, so the answer holds even while the whole view is off
    // the screen.
    return !noneLabel->isHidden();
}

QStringList LyricsView::lines() const
{
    QStringList texts;
    for (int row = 0; row < list->count(); row++)
        texts.append(list->item(row)->text());
    return texts;
}

void LyricsView::markLine(int row)
{
    if (row == marked)
        return;
    // With marked at -1 there is no item, so the first mark has nothing to undo.
    if (QListWidgetItem *item = list->item(marked)) {
        QFont font = item->font();
        font.setBold(false);
        item->setFont(font);
        item->setForeground(palette().color(QPalette::Text));
    }
    // Stored even when no such row exists: -1 clears the old mark and sets no new one.
    marked = row;
    if (QListWidgetItem *item = list->item(row)) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        item->setForeground(palette().color(QPalette::Highlight));
        list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
}
