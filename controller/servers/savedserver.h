// One saved server: what korvo needs to reach it, and the sentence that says why a server
// typed in a dialog cannot be saved.
#ifndef KORVO_CONTROLLER_SAVEDSERVER_H
#define KORVO_CONTROLLER_SAVEDSERVER_H

#include <QList>
#include <QString>

#include "controller/session/connectionsettings.h"

struct SavedServer {
    QString name;
    QString host = QStringLiteral("127.0.0.1");
    int port = 6600;
    QString password;
    int coverWebPort = defaultCoverWebPort;
    // Where the server's own sound stream can be heard; empty when none is known.
    QString streamAddress;
};

// Why `server` cannot be saved beside `others` (the list without the entry being edited):
// an empty name or host, a host that is no host name, a port outside 1-65535, a cover web port
// outside 0-65535, or a name that another server has. Empty when it can.
QString serverProblem(const SavedServer &server, const QList<SavedServer> &others);

#endif
