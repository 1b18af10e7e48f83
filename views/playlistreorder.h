// The playlist's reorder mode: every row shows a drag handle, a row dragged by its handle
// moves where the finger lifts, and one tap on the mode's bar ends it.
#ifndef KORVO_VIEWS_PLAYLISTREORDER_H
#define KORVO_VIEWS_PLAYLISTREORDER_H

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QVariant>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class ReorderHandles;

class PlaylistReorder : public QObject
{
    Q_OBJECT
public:
    // Watches the list; the object is a child of the list. The mode's bar is made when the
    // mode first starts, above the list in its parent's layout.
    explicit PlaylistReorder(QListWidget *list);
    ~PlaylistReorder() override;

    bool isActive() const { return active; }
    // The mode's bar with its Done button, null before the mode first started.
    QFrame *bar() const { return modeBar; }
    QPushButton *doneButton() const { return done; }
    // The row being dragged and the row it would take, -1 while none is.
    int draggedRow() const { return fromRow; }
    int targetRow() const { return toRow; }

public slots:
    void setActive(bool on);

signals:
    void activeChanged(bool on);
    // A row was taken by its handle: the moment to note which song it shows.
    void dragStarted(int row);
    // The finger lifted: the song at row `from` is to take position `to`.
    void moveRequested(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void scrollStep();
    void refresh();

private:
    void makeBar();
    bool inHandle(const QPoint &pos) const;
    int rowAt(int y) const;
    void follow(int y);
    void endDrag(bool move);
    void passPresses(bool on);
    void holdScroller();
    void releaseScroller();

    QListWidget *list;
    QObject *viewport;
    bool active = false;
    QFrame *modeBar = nullptr;
    QLabel *hint = nullptr;
    QPushButton *done = nullptr;
    ReorderHandles *handles = nullptr;
    int fromRow = -1;
    int toRow = -1;
    int fingerY = 0;
    // Scrolls the list while the finger holds a row near its top or bottom edge.
    QTimer scroller;
    // The finger scrolling's gesture, given up while a row is held.
    Qt::GestureType heldGesture = Qt::GestureType(0);
    bool scrollerHeld = false;
    // The finger scroller's own press delay while the mode has set it aside.
    QVariant pressDelay;
};

#endif
