#include "views/endcontroltap.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include "views/libraryrowdelegate.h"

EndControlTap::EndControlTap(QAbstractItemView *list) : QObject(list), list(list)
{
    list->viewport()->installEventFilter(this);
}

bool EndControlTap::take()
{
    const bool onControl =
        released && LibraryRowDelegate::onEndControl(releasedAt.x(), list->viewport()->width());
    released = false;
    return onControl;
}

bool EndControlTap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            releasedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            released = true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            released = false;
        }
    }
    return QObject::eventFilter(watched, event);
}
