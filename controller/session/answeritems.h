// Reading a requester's answers as the library's flows need them: keys and values.
#ifndef KORVO_CONTROLLER_ANSWERITEMS_H
#define KORVO_CONTROLLER_ANSWERITEMS_H

#include <QByteArray>
#include <QString>

#include "controller/session/requester.h"

// True for a key/value item whose key is `key`, compared without regard to ASCII case:
// servers differ in how they spell tag names.
bool itemHasKey(const MpdItem &item, const char *key);
// The item's value, decoded from UTF-8, and its raw bytes.
QString itemText(const MpdItem &item);
QByteArray itemBytes(const MpdItem &item);

#endif
