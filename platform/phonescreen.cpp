#include "platform/phonescreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool isPhoneScreen(const QScreen *screen)
{
    if (screen == nullptr)
        return false;
    const QSize size = screen->availableSize();
    return qMin(size.width(), size.height()) < phoneScreenSide;
}

QScreen *screenOf(const QWidget *widget)
{
    const QWidget *owner = widget->parentWidget() ? widget->parentWidget()->window() : widget;
    QScreen *screen = owner->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

void fillScreen(QWidget *window, const QScreen *screen)
{
    // Without a window manager nobody acts on the maximised state, so the geometry itself
    // must be the screen's.
    window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    // The window's own minimum size keeps its layout from growing it past the screen (and its
    // soft keys off the bottom edge) when its content asks for more than the screen has: the
    // content is then squeezed instead.
    window->setMinimumSize(1, 1);
}
