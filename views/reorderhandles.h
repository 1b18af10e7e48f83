// The reorder mode's drawing over the playlist: a drag handle at the end of every row, and
// while a row is dragged, that row marked and a line where it would land.
#ifndef KORVO_VIEWS_REORDERHANDLES_H
#define KORVO_VIEWS_REORDERHANDLES_H

#include <QWidget>

class QListWidget;

class ReorderHandles : public QWidget
{
public:
    // Covers the list's viewport, and lets every press through to it.
    explicit ReorderHandles(QListWidget *list);

    // The width of the strip at the rows' end where a press takes the row.
    static int handleWidth();
    // The dragged row and the row it would take, -1 when none is dragged.
    void showDrag(int fromRow, int toRow);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QListWidget *list;
    int fromRow = -1;
    int toRow = -1;
};

#endif
