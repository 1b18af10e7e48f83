/*
 * Remembers where the last mouse release fell on a list's viewport, so that take() can tell
 * whether it hit a row's end control. The filter only watches; the events still go on to the list.
 */
#include "views/endcontroltap.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include "views/libraryrowdelegate.h"

EndControlTap::EndControlTap(QAbstractItemView *list) : QObject(list), viewport(list->viewport())
{
    viewport->installEventFilter(this);
}

bool EndControlTap::take()
{
    const bool onControl =
        released && LibraryRowDelegate::onEndControl(releasedAt.x(), viewport->width());
    released = false;
    return onControl;
}

bool EndControlTap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport) {
        if (event->type() == QEvent::MouseButtonRelease) {
            releasedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            released = true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A new press drops a release that was not taken, so an old position can't answer for
            // this tap.
            released = false;
        }
    }
    return QObject::eventFilter(watched, event);
}
