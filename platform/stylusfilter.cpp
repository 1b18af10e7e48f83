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
}

bool StylusFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != target)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressPos = mouse->position();
            pressGlobalPos = mouse->globalPosition();
            pressModifiers = mouse->modifiers();
            holdDelivered = false;
            timer.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        // A press that moves is a drag or a scroll, not a hold.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (timer.isActive() &&
            (mouse->position() - pressPos).manhattanLength() >= QApplication::startDragDistance())
            timer.stop();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        timer.stop();
        if (holdDelivered) {
            // The hold became a right-button press; its release is a right-button release,
            // and the left release must not also click.
            holdDelivered = false;
            QMouseEvent release(QEvent::MouseButtonRelease, mouse->position(),
                                mouse->globalPosition(), Qt::RightButton, Qt::NoButton,
                                mouse->modifiers());
            QApplication::sendEvent(target, &release);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void StylusFilter::held()
{
    if (!target)
        return;
    holdDelivered = true;
    QMouseEvent press(QEvent::MouseButtonPress, pressPos, pressGlobalPos, Qt::RightButton,
                      Qt::RightButton, pressModifiers);
    QApplication::sendEvent(target, &press);
}
