/*
 * Folds the window's show, hide and state events and the application's state changes into one
 * flag, signalling only when that flag flips.
 */
#include "controller/window/windowpresence.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

WindowPresence::WindowPresence(QWidget *window, QObject *parent) : QObject(parent), window(window)
{
    window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &WindowPresence::check);
}

bool WindowPresence::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        check();
        break;
    default:
        break;
    }
    // The base filter returns false, so the window still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void WindowPresence::check()
{
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    // An inactive application is not counted: a window that has merely lost focus stays in sight.
    const bool now = !window->isVisible() || window->isMinimized() ||
                     state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    if (now == hidden)
        return;
    // Stored before the signal, so a slot that asks isHidden() already gets the new value.
    hidden = now;
    emit hiddenChanged(hidden);
}
