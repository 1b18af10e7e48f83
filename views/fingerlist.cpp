#include "views/fingerlist.h"

#include <QListWidget>

#include "platform/qtopiaapplication.h"

void setUpFingerList(QListWidget *list, const QString &objectName, const QString &accessibleName,
                     QAbstractItemDelegate *delegate)
{
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    QtopiaApplication::setStylusOperation(list, QtopiaApplication::RightOnHold);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are laid out again when the width changes, so that none is wider than the list.
    list->setResizeMode(QListView::Adjust);
    list->setItemDelegate(delegate);
}
