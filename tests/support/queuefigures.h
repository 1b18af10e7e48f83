// The queue's length and version as one status on a connection reads them, which a test
// hands to the queue loader as the window does.
#ifndef KORVO_TESTS_QUEUEFIGURES_H
#define KORVO_TESTS_QUEUEFIGURES_H

#include <cstdlib>
#include <string>

#include "controller/session/requester.h"
#include "tests/app/eventloop.h"

struct QueueFigures {
    int length = -1;
    long long version = -1;
};

// Sends "status" on `requester` and waits for its answer; false when none came in time.
inline bool readQueueFigures(Requester *requester, QueueFigures *figures)
{
    bool done = false;
    QueueFigures read;
    requester->request([](MpdConnection *conn) { mpdSendStatus(conn); },
                       [&](const MpdItem &item) {
                           if (item.kind != MpdItemPair)
                               return;
                           const std::string key(item.key, item.keyLength);
                           if (key == "playlistlength")
                               read.length = atoi(item.value);
                           else if (key == "playlist")
                               read.version = atoll(item.value);
                       },
                       [&](const RequestResult &) { done = true; });
    if (!runUntil([&] { return done; }))
        return false;
    *figures = read;
    return true;
}

#endif
