#include "controller/remote/volumekeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

VolumeKeys::VolumeKeys(QWidget *widget) : QObject(widget), widget(widget)
{
    setObjectName(QStringLiteral("korvo_volumekeys"));
    // The focus may be anywhere in the window, and the playlist would take "+" and "-" as
    // the start of a search, so the keys are taken before any widget sees them.
    qApp->installEventFilter(this);
}

int VolumeKeys::stepOf(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_VolumeUp:
    case Qt::Key_Plus:
        return 1;
    case Qt::Key_VolumeDown:
    case Qt::Key_Minus:
        return -1;
    default:
        return 0;
    }
}

bool VolumeKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !widget || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const int direction = stepOf(key);
    if (direction == 0)
        return false;
    // Only the main window's keys: a dialog or a menu above it keeps its own.
    QWidget *target = static_cast<QWidget *>(watched);
    if (!widget->isVisible() || target->window() != widget->window())
        return false;
    if (key->isAutoRepeat() && lastStep.isValid() && lastStep.elapsed() < repeatMs)
        return true;
    lastStep.start();
    emit stepped(direction);
    return true;
}
