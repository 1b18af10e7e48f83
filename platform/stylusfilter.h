// Turns a stylus press held on a widget into a right-button press, for the platform's stylus
// mode, and keeps a finger that drags from pressing, clicking or selecting anything.
#ifndef KORVO_PLATFORM_STYLUSFILTER_H
#define KORVO_PLATFORM_STYLUSFILTER_H

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QScroller>
#include <QTimer>

class QMouseEvent;
class QWidget;

// A press is held back until the finger shows what it does:
// - it lifts within the drag distance: a tap, delivered as the press and its release;
// - it stays within the drag distance for the hold time: a hold, delivered as the press and
//   a right-button press, whose release follows when the finger lifts;
// - it moves further, or the widget's finger scroller starts to drag: a drag, of which the
//   widget gets nothing at all, so it neither activates nor selects.
class StylusFilter : public QObject
{
    Q_OBJECT
public:
    // Watches the widget's mouse presses; the filter is a child of the widget.
    explicit StylusFilter(QWidget *target);

    static const int holdMs = 700;
    QTimer *holdTimer() { return &timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void held();
    void scrollerStateChanged(QScroller::State state);

private:
    enum Gesture { NoGesture, Undecided, Holding, Dragging };

    void pressed(const QMouseEvent *mouse);
    // Hands the event to the widget; false when the widget or this filter is gone since.
    bool deliver(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                 const QPointF &pos, const QPointF &globalPos, quint64 timestamp);
    void watchScroller();

    QPointer<QWidget> target;
    QTimer timer;
    Gesture gesture = NoGesture;
    // True while the filter itself hands an event to the widget.
    bool delivering = false;
    // The widget's scroller stopped a flick with this press: it is no tap.
    bool flickStopped = false;
    QScroller::State scrollerState = QScroller::Inactive;
    QPointer<QScroller> watchedScroller;
    QPointF pressPos;
    QPointF pressGlobalPos;
    Qt::KeyboardModifiers pressModifiers;
    quint64 pressTimestamp = 0;
};

#endif
