// A test requester: requests answered in order over one blocking connection, each answer
// delivered later, from the event loop or from settle(), as the session delivers them.
#ifndef KORVO_TESTS_APP_BLOCKINGREQUESTER_H
#define KORVO_TESTS_APP_BLOCKINGREQUESTER_H

#include <QObject>
#include <QTimer>
#include <cstring>
#include <deque>
#include <string>

#include "controller/requester.h"
#include "protocol/mpd.h"

class BlockingRequester : public Requester
{
public:
    // The connection stays the caller's. Ready while it has no lasting error.
    explicit BlockingRequester(MpdConnection *conn) : conn(conn) {}

    void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) override
    {
        (void)binary;
        pending.push_back({std::move(send), std::move(item), std::move(done), ready});
        requests++;
        if (!scheduled) {
            scheduled = true;
            QTimer::singleShot(0, &context, [this] { settle(); });
        }
    }
    bool isReady() const override { return ready; }
    void serverVersion(int version[3]) const override
    {
        for (int i = 0; i < 3; i++)
            version[i] = conn->serverVersion[i];
    }

    // Answers every request queued so far and those that the answers' handlers queue.
    void settle()
    {
        scheduled = false;
        while (!pending.empty()) {
            Pending next = std::move(pending.front());
            pending.pop_front();
            answer(next);
        }
    }

    // While false, every request fails as one made on a closed link does.
    bool ready = true;
    // Requests made so far.
    int requests = 0;

private:
    struct Pending {
        Sender send;
        ItemHandler item;
        DoneHandler done;
        bool wasReady;
    };

    void answer(Pending &request)
    {
        RequestResult result;
        if (!request.wasReady) {
            result.error = MpdErrGeneral;
            result.text = "not connected";
            if (request.done)
                request.done(result);
            return;
        }
        request.send(conn);
        if (conn->error == MpdErrNone) {
            while (!conn->responseDone) {
                conn->listOkSeen = 0;
                mpdReadElement(conn);
                if (conn->currentPair != nullptr && request.item)
                    deliverPair(request, conn->currentPair);
                else if (conn->listOkSeen && request.item)
                    deliverListOk(request);
            }
        }
        result.error = conn->error;
        result.text = conn->errorText;
        if (conn->error == MpdErrAck) {
            result.ackCode = conn->errorCode;
            result.ackAt = conn->errorAt;
        }
        // A refusal, or a sender that wrote nothing, leaves the connection in step.
        if (conn->error == MpdErrAck || conn->responseDone)
            mpdResetError(conn);
        if (request.done)
            request.done(result);
    }

    void deliverPair(Pending &request, const MpdPair *pair)
    {
        // Each text terminated, as the reader gives them.
        const std::string line = std::string(pair->key) + ": " + pair->value;
        MpdItem item = {};
        item.kind = MpdItemPair;
        item.line = line.c_str();
        item.lineLength = line.size();
        item.key = pair->key;
        item.keyLength = strlen(pair->key);
        item.value = pair->value;
        item.valueLength = strlen(pair->value);
        item.ackCode = -1;
        item.ackAt = -1;
        request.item(item);
    }

    void deliverListOk(Pending &request)
    {
        MpdItem item = {};
        item.kind = MpdItemListOk;
        item.line = "list_OK";
        item.lineLength = 7;
        item.ackCode = -1;
        item.ackAt = -1;
        request.item(item);
    }

    MpdConnection *conn;
    std::deque<Pending> pending;
    bool scheduled = false;
    // Ends the scheduled settling with the requester.
    QObject context;
};

#endif
