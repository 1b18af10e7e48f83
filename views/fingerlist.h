// A dialog's list made for a finger: a held press opens an entry's menu, it scrolls by the
// pixel with no sideways bar, and its rows are laid out again as the width changes.
#ifndef KORVO_VIEWS_FINGERLIST_H
#define KORVO_VIEWS_FINGERLIST_H

#include <QString>

class QAbstractItemDelegate;
class QListWidget;

// Sets the list up so, with the names that tests and screen readers find it by; the list
// takes the delegate.
void setUpFingerList(QListWidget *list, const QString &objectName, const QString &accessibleName,
                     QAbstractItemDelegate *delegate);

#endif
