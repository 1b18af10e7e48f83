/*
 * Sets up a list widget for dragging and held presses, and adds the wrapping layout and delegate
 * only for two-line rows.
 */
#include "views/fingerlist.h"

#include <QListWidget>

#include "platform/qtopiaapplication.h"
#include "views/twolinedelegate.h"

void setUpFingerList(QListWidget *list, bool twoLines)
{
    QtopiaApplication::setStylusOperation(list, QtopiaApplication::RightOnHold);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (!twoLines)
        return;
    list->setResizeMode(QListView::Adjust);
    // setItemDelegate() does not take ownership of the delegate.
    list->setItemDelegate(new TwoLineDelegate(list));
}
