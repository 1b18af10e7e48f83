// One request of a link as the protocol's queue carries it: what writes its command lines
// when its turn comes, and what hears its items and its end.
#ifndef KORVO_CONTROLLER_LINKREQUEST_H
#define KORVO_CONTROLLER_LINKREQUEST_H

#include <QByteArray>

#include "controller/session/requester.h"

class Link;
struct MpdAnswer;

struct LinkRequest {
    LinkRequest(Link *link, Requester::Sender send, const QByteArray &lines = QByteArray(),
                Requester::ItemHandler item = nullptr, Requester::DoneHandler done = nullptr)
        : link(link), send(std::move(send)), lines(lines), item(std::move(item)),
          done(std::move(done))
    {
    }

    Link *link;
    // Either a sender, or literal lines.
    Requester::Sender send;
    QByteArray lines;
    Requester::ItemHandler item;
    Requester::DoneHandler done;
    // The password of the attempt, which decides the attempt rather than a flow.
    bool password = false;
    // A wait for change notices ("idle"); whether its line has gone out, and its "noidle".
    bool idle = false;
    bool written = false;
    bool interrupted = false;
    // The error of the first malformed line: the blocking readers stop there and report it,
    // so the request ends with it, and its later items are not handed on.
    QByteArray unreadable;
    // Its failure is left for the next request to meet (Requester::leaveFailureToNext).
    bool failureToNext = false;
    // The request whose lines are being written, while its sender runs.
    static LinkRequest *composing;

    // The result as the flow hears it: the answer, or the first malformed line's error.
    RequestResult resultOf(const MpdAnswer &answer) const;

    // The queue's item and compose handlers.
    static void onItem(void *user, const MpdItem *item);
    static void onCompose(void *user, MpdConnection *conn);
};

#endif
