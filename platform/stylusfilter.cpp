#include "platform/stylusfilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

StylusFilter::StylusFilter(QWidget *target) : QObject(target), target(target)
{
    setObjectName(QStringLiteral("korvo_stylusfilter"));
    timer.setSingleShot(true);
    timer.setInterval(holdMs);
    connect(&timer, &QTimer::timeout, this, &StylusFilter::held);
    target->installEventFilter(this);
    watchScroller();
}

// The widget's finger scroller, once the style has given it one: while it drags or flicks the
// content, the finger is scrolling.
void StylusFilter::watchScroller()
{
    if (watchedScroller || !target || !QScroller::hasScroller(target))
        return;
    watchedScroller = QScroller::scroller(target);
    scrollerState = watchedScroller->state();
    connect(watchedScroller, &QScroller::stateChanged, this, &StylusFilter::scrollerStateChanged);
}

void StylusFilter::scrollerStateChanged(QScroller::State state)
{
    // A press on a list that is still moving stops it; the scroller sees the press first, and
    // where it passes the press on, the press is still no tap.
    if (state == QScroller::Pressed)
        flickStopped = scrollerState == QScroller::Scrolling;
    scrollerState = state;
    if ((state == QScroller::Dragging || state == QScroller::Scrolling) && gesture == Undecided) {
        timer.stop();
        gesture = Dragging;
    }
}

bool StylusFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != target || delivering)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressed(mouse);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: held back like any press, but no tap of its own.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (gesture == Undecided) {
            timer.stop();
            gesture = Dragging;
        }
        return true;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        if (gesture == Undecided &&
            (mouse->position() - pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            timer.stop();
            gesture = Dragging;
        }
        // The widget never sees the finger move: a list would select what it passes over.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        timer.stop();
        const Gesture ended = gesture;
        gesture = NoGesture;
        // The widget has seen no press but the ones handed to it here, so it gets no release
        // but theirs either: a release of its own would end a press it never had.
        if (ended == Undecided) {
            // A tap: the press and its release, as they came.
            if (deliver(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, pressPos,
                        pressGlobalPos, mouse->timestamp()))
                deliver(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mouse->position(),
                        mouse->globalPosition(), mouse->timestamp());
        } else if (ended == Holding) {
            // The hold became a right-button press, and its release ends it. It is no click:
            // the release comes away from everything the press could have clicked.
            const QPointF away(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
            deliver(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, away, away,
                    mouse->timestamp());
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

void StylusFilter::pressed(const QMouseEvent *mouse)
{
    watchScroller();
    pressPos = mouse->position();
    pressGlobalPos = mouse->globalPosition();
    pressModifiers = mouse->modifiers();
    pressTimestamp = mouse->timestamp();
    timer.stop();
    if (flickStopped) {
        // The press only stopped the moving content; it is not meant for an entry.
        flickStopped = false;
        gesture = Dragging;
        return;
    }
    gesture = Undecided;
    timer.start();
}

void StylusFilter::held()
{
    if (!target || gesture != Undecided)
        return;
    gesture = Holding;
    deliver(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, pressPos, pressGlobalPos,
            pressTimestamp);
}

bool StylusFilter::deliver(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                           const QPointF &pos, const QPointF &globalPos, quint64 timestamp)
{
    if (!target)
        return false;
    QMouseEvent mouse(type, pos, globalPos, button, buttons, pressModifiers);
    mouse.setTimestamp(timestamp);
    // What the event sets off may delete the widget, and this filter with it.
    QPointer<StylusFilter> alive(this);
    delivering = true;
    QApplication::sendEvent(target, &mouse);
    if (!alive)
        return false;
    delivering = false;
    return target != nullptr;
}
