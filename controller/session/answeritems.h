// Reading a requester's answers as the library's flows need them: keys, values, and the
// server's own words in a refusal.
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
// What the server said in its refusal (the text after the command's name in braces), or the
// whole error text for any other failure.
QString refusalMessage(const RequestResult &result);
// True when the server does not know the command: MPD's ACK 5, or Mopidy's ACK 0 that says
// "Not implemented". A feature built on the command turns itself off for the connection.
bool commandUnknown(const RequestResult &result);

#endif
