/*
 * Turns the mouse events of a widget into tapped(), with pressed and pressedAt carrying the state
 * from press to release. The widget still gets its events, since the base class's answer, false,
 * is passed back.
 */
#include "views/tapfilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TapFilter::TapFilter(QWidget *widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

bool TapFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        pressed = mouse->button() == Qt::LeftButton;
        pressedAt = mouse->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A finger that moves further drags, and a drag is no tap.
        if (pressed && (mouse->globalPosition().toPoint() - pressedAt).manhattanLength() >
                           QApplication::startDragDistance())
            pressed = false;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Measured again here, as the last stretch may come without a move event. The distance is
        // the sum of both directions: with a drag distance of 10, a release 6 across and 5 down
        // counts 11 and is no tap.
        const bool tap = pressed && mouse->button() == Qt::LeftButton &&
                         (mouse->globalPosition().toPoint() - pressedAt).manhattanLength() <=
                             QApplication::startDragDistance();
        pressed = false;
        if (tap)
            emit tapped();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
