// What one connection has learnt of its server: the commands it refused as unknown, and
// the epoch that makes the answers of an earlier connection stale.
#ifndef KORVO_CONTROLLER_SERVERRECORD_H
#define KORVO_CONTROLLER_SERVERRECORD_H

#include <QByteArray>
#include <QMap>

#include "controller/session/requester.h"

class ServerRecord
{
public:
    // A new connection, maybe to another server, which knows other commands: nothing is
    // known yet, and every answer of the one before is stale.
    void begin();
    quint64 epoch() const { return current; }

    // Notes the command of an unknown-command refusal: the command in its braces, or else
    // (MPD leaves them empty) the word of the request's line that the refusal's index names.
    void learn(const char *lines, const RequestResult &refusal);
    bool knows(const QByteArray &command) const { return !unknown.contains(command); }
    // The refusal that taught that the server does not know `command`.
    RequestResult refusalOf(const QByteArray &command) const { return unknown.value(command); }

    // The word of the command at `index` among the request's lines (a command list's begin
    // line is not counted).
    static QByteArray commandWord(const QByteArray &lines, int index);

private:
    void learnCommand(const QByteArray &command, const RequestResult &refusal);

    QMap<QByteArray, RequestResult> unknown;
    quint64 current = 0;
};

#endif
