// A requester over a real socket for the tests and the benchmarks: opened in the blocking
// way, then answered from the event loop through a socket notifier, a slice of bytes per
// turn, one request at a time. It stands in for the session's side connection.
#ifndef KORVO_TESTS_SOCKETREQUESTER_H
#define KORVO_TESTS_SOCKETREQUESTER_H

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <deque>
#include <memory>
#include <string>
#include <sys/socket.h>

#include "tests/support/answerlines.h"
#include "tests/support/learningrequester.h"

class SocketRequester : public LearningRequester
{
public:
    // Bytes of answers handed on per turn of the event loop.
    static const size_t sliceBytes = 64 * 1024;

    SocketRequester(const char *host, int port, float timeoutSeconds = 5.0f)
    {
        conn = mpdOpen(host, port, timeoutSeconds);
        if (conn->error != MpdErrNone) {
            broken = true;
            return;
        }
        if (conn->bufferFill > conn->bufferStart)
            input.assign(conn->readBuffer + conn->bufferStart,
                         (size_t)(conn->bufferFill - conn->bufferStart));
        notifier = std::make_unique<QSocketNotifier>(conn->socketFd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { receive(); });
    }
    ~SocketRequester() override
    {
        notifier.reset();
        mpdClose(conn);
    }
    SocketRequester(const SocketRequester &) = delete;
    SocketRequester &operator=(const SocketRequester &) = delete;

    void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) override
    {
        (void)binary;
        waiting.push_back({std::move(send), std::move(item), std::move(done)});
        if (!busy)
            QTimer::singleShot(0, &context, [this] { writeNext(); });
    }
    // Literal command lines, each ending in a line feed (the session's requesters take these
    // too).
    void command(const QByteArray &lines, ItemHandler item, DoneHandler done, bool binary = false)
    {
        const std::string text = lines.toStdString();
        request([text](MpdConnection *conn) { mpdSendCommand(conn, text.c_str()); },
                std::move(item), std::move(done), binary);
    }
    bool isReady() const override { return !broken; }
    void serverVersion(int version[3]) const override
    {
        for (int i = 0; i < 3; i++)
            version[i] = conn->serverVersion[i];
    }

    // Bytes received since the start, or since the count was last set to 0.
    size_t bytesRead = 0;

private:
    struct Request {
        Sender send;
        ItemHandler item;
        DoneHandler done;
    };

    void writeNext()
    {
        if (busy || waiting.empty())
            return;
        Request request = std::move(waiting.front());
        waiting.pop_front();
        if (broken) {
            request.done(failedResult(MpdErrClosed, "connection closed"));
            writeNext();
            return;
        }
        request.send(conn);
        conn->responseDone = 1;
        if (conn->error != MpdErrNone) {
            RequestResult failed = failedResult(conn->error, conn->errorText);
            mpdResetError(conn);
            request.done(failed);
            writeNext();
            return;
        }
        current = std::move(request);
        busy = true;
        if (input.size() > consumed)
            QTimer::singleShot(0, &context, [this] { dispatch(); });
    }

    void receive()
    {
        char buffer[65536];
        for (int reads = 0; reads < 4; reads++) {
            ssize_t got = recv(conn->socketFd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                input.append(buffer, (size_t)got);
                bytesRead += (size_t)got;
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                fail();
                return;
            }
            break;
        }
        dispatch();
    }

    void dispatch()
    {
        size_t budget = sliceBytes;
        while (busy && budget > 0) {
            size_t end = input.find('\n', consumed);
            if (end == std::string::npos)
                break;
            std::string line = input.substr(consumed, end - consumed);
            budget = budget > line.size() ? budget - line.size() - 1 : 0;
            consumed = end + 1;
            std::string key;
            MpdItem item = answerItem(line, key);
            if (item.kind == MpdItemEnd || item.kind == MpdItemAck) {
                busy = false;
                Request finished = std::move(current);
                const RequestResult result = answerResult(item);
                // The lines went straight to the socket: the refusal's braces name the command.
                learn(std::string(), result);
                finished.done(result);
                writeNext();
            } else if (current.item) {
                current.item(item);
            }
        }
        if (consumed > (1u << 20) || consumed == input.size()) {
            input.erase(0, consumed);
            consumed = 0;
        }
        if (busy && input.find('\n', consumed) != std::string::npos)
            QTimer::singleShot(0, &context, [this] { dispatch(); });
    }

    void fail()
    {
        broken = true;
        notifier->setEnabled(false);
        if (busy) {
            busy = false;
            current.done(failedResult(MpdErrClosed, "connection closed"));
        }
        while (!waiting.empty()) {
            Request request = std::move(waiting.front());
            waiting.pop_front();
            request.done(failedResult(MpdErrClosed, "connection closed"));
        }
    }

    MpdConnection *conn = nullptr;
    // Owns the posted turns, so that none runs after the requester has gone.
    QObject context;
    std::unique_ptr<QSocketNotifier> notifier;
    std::deque<Request> waiting;
    Request current;
    bool busy = false;
    bool broken = false;
    std::string input;
    size_t consumed = 0;
};

#endif
