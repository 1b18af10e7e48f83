// What one request heard, for tests that queue literal lines on a requester themselves.
#ifndef KORVO_TESTS_REQUESTREPLY_H
#define KORVO_TESTS_REQUESTREPLY_H

#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

#include "controller/session/requester.h"

// The answer's pairs as "key: value", and its result once it has ended.
struct RequestReply {
    std::vector<std::string> pairs;
    bool ended = false;
    RequestResult result;
};

// Queues the lines on the requester; the reply fills in as the answer comes.
inline std::shared_ptr<RequestReply> sendLines(Requester &requester, const QByteArray &lines)
{
    auto reply = std::make_shared<RequestReply>();
    requester.command(
        lines,
        [reply](const MpdItem &item) {
            if (item.kind == MpdItemPair)
                reply->pairs.push_back(std::string(item.key) + ": " + item.value);
        },
        [reply](const RequestResult &result) {
            reply->ended = true;
            reply->result = result;
        });
    return reply;
}

#endif
