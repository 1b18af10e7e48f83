// For the test requesters: the record of what the server refused as unknown, and its epoch,
// kept as the session's links keep them, so that the flows' knows() and stale answers work
// against a fake as against the server.
#ifndef KORVO_TESTS_LEARNINGREQUESTER_H
#define KORVO_TESTS_LEARNINGREQUESTER_H

#include <string>

#include "controller/session/requester.h"
#include "controller/session/serverrecord.h"

class LearningRequester : public Requester
{
public:
    LearningRequester() { record.begin(); }

    bool knows(const char *command) const override { return record.knows(command); }
    quint64 epoch() const override { return record.epoch(); }

    // A new connection: what the server refused is tried again, and the answers asked for
    // until now are stale.
    void reconnect() { record.begin(); }

protected:
    // Learns from the end of the answer to `lines`, as the link does.
    void learn(const std::string &lines, const RequestResult &result)
    {
        if (result.unknownCommand())
            record.learn(lines.c_str(), result);
    }

private:
    ServerRecord record;
};

#endif
