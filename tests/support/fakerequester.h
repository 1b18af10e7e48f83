// A requester without a server: it keeps the command lines that each request writes, and the
// test answers the requests in order, by hand or from a function of their lines.
#ifndef KORVO_TESTS_FAKEREQUESTER_H
#define KORVO_TESTS_FAKEREQUESTER_H

#include <QTimer>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "tests/support/answerlines.h"
#include "tests/support/learningrequester.h"

class FakeRequester : public LearningRequester
{
public:
    // Answers a request's command lines (each with its line feed) with the reply's bytes.
    using Server = std::function<std::string(const std::string &lines)>;

    FakeRequester()
    {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
            abort();
        conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
        conn->socketFd = pair[0];
        conn->responseDone = 1;
        conn->ioTimeout.tv_sec = 1;
        peer = pair[1];
        fcntl(peer, F_SETFL, O_NONBLOCK);
    }
    ~FakeRequester() override
    {
        mpdClose(conn);
        close(peer);
    }
    FakeRequester(const FakeRequester &) = delete;
    FakeRequester &operator=(const FakeRequester &) = delete;

    void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) override
    {
        (void)binary;
        if (!ready) {
            QTimer::singleShot(0, [done] { done(failedResult(MpdErrGeneral, "not connected")); });
            return;
        }
        send(conn);
        std::string lines = drain();
        conn->responseDone = 1;
        if (conn->error != MpdErrNone) {
            RequestResult failed = failedResult(conn->error, conn->errorText);
            mpdResetError(conn);
            QTimer::singleShot(0, [done, failed] { done(failed); });
            return;
        }
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            sent.push_back(lines.substr(start, end - start));
            start = end == std::string::npos ? lines.size() : end + 1;
        }
        pending.push_back({lines, std::move(item), std::move(done)});
    }
    // Literal command lines, each ending in a line feed (the session's requesters take these
    // too).
    void command(const QByteArray &lines, ItemHandler item, DoneHandler done, bool binary = false)
    {
        const std::string text = lines.toStdString();
        request([text](MpdConnection *conn) { mpdSendCommand(conn, text.c_str()); },
                std::move(item), std::move(done), binary);
    }
    bool isReady() const override { return ready; }
    void serverVersion(int version[3]) const override
    {
        version[0] = 0;
        version[1] = 23;
        version[2] = 0;
    }

    // The lines of the oldest request that waits for its answer, "" when none waits.
    std::string nextLines() const
    {
        return pending.empty() ? std::string() : pending.front().lines;
    }
    size_t waiting() const { return pending.size(); }

    // Answers the oldest waiting request with the reply: lines ending in "OK" or an ACK.
    void answer(const std::string &reply)
    {
        if (pending.empty())
            return;
        Pending request = std::move(pending.front());
        pending.pop_front();
        answeredBytes += reply.size();
        size_t start = 0;
        while (start < reply.size()) {
            size_t end = reply.find('\n', start);
            std::string line = reply.substr(start, end - start);
            start = end == std::string::npos ? reply.size() : end + 1;
            std::string key;
            MpdItem item = answerItem(line, key);
            if (item.kind == MpdItemEnd || item.kind == MpdItemAck) {
                const RequestResult result = answerResult(item);
                learn(request.lines, result);
                request.done(result);
                return;
            }
            if (request.item)
                request.item(item);
        }
        request.done(failedResult(MpdErrClosed, "the answer ended early"));
    }
    // Answers waiting requests from `server`, the ones that their handlers make included,
    // until none waits or `limit` have been answered. Returns how many were.
    int answerAll(int limit = 1000000)
    {
        int answered = 0;
        while (!pending.empty() && answered < limit) {
            answer(server(pending.front().lines));
            answered++;
        }
        return answered;
    }
    // Fails every waiting request, as a lost connection does.
    void fail(int error = MpdErrClosed)
    {
        std::deque<Pending> failing;
        failing.swap(pending);
        for (Pending &request : failing)
            request.done(failedResult(error, "connection closed"));
    }

    bool ready = true;
    Server server;
    // Every command line sent, without its line feed, in order.
    std::vector<std::string> sent;
    size_t answeredBytes = 0;

private:
    struct Pending {
        std::string lines;
        ItemHandler item;
        DoneHandler done;
    };

    std::string drain()
    {
        std::string bytes;
        char buffer[65536];
        ssize_t got;
        while ((got = read(peer, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, (size_t)got);
        return bytes;
    }

    MpdConnection *conn;
    int peer;
    std::deque<Pending> pending;
};

#endif
