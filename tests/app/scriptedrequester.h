// A test requester without a server: each request's command line, as the protocol client's
// senders write it, is answered by a script with the bytes a server would send, read with
// the protocol client's reader and delivered later from the event loop, in order, as the
// session delivers them.
#ifndef KORVO_TESTS_APP_SCRIPTEDREQUESTER_H
#define KORVO_TESTS_APP_SCRIPTEDREQUESTER_H

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "protocol/mpd.h"
#include "protocol/reader.h"
#include "tests/support/learningrequester.h"

class ScriptedRequester : public LearningRequester
{
public:
    // The script answers a command line (without its line feed) with the server's bytes:
    // pairs, "binary: N" chunks, and "OK" or an ACK line. The answer `closed` fails the
    // request as a broken link does.
    using Script = std::function<std::string(const std::string &line)>;
    static std::string closed() { return std::string("\0closed\0", 8); }

    explicit ScriptedRequester(Script script) : script(std::move(script))
    {
        socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
        conn->socketFd = ends[0];
        conn->responseDone = 1;
        mpdSetTimeout(conn, 1.0f);
    }
    ~ScriptedRequester() override
    {
        mpdClose(conn);
        close(ends[1]);
    }

    void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) override
    {
        pending.push_back({std::move(send), std::move(item), std::move(done), binary, ready});
        if (!scheduled) {
            scheduled = true;
            QTimer::singleShot(0, &context, [this] { settle(); });
        }
    }
    // The lines go to the script as a sender's would.
    void command(const QByteArray &lines, ItemHandler item, DoneHandler done,
                 bool binary = false) override
    {
        request(
            [lines](MpdConnection *conn) {
                if (::send(conn->socketFd, lines.constData(), (size_t)lines.size(), 0) < 0)
                    conn->error = MpdErrSend;
            },
            std::move(item), std::move(done), binary);
    }
    bool isReady() const override { return ready; }
    void serverVersion(int version[3]) const override
    {
        for (int i = 0; i < 3; i++)
            version[i] = greeting[i];
    }

    // Answers every request queued so far, and those that the answers' handlers queue.
    void settle()
    {
        scheduled = false;
        while (!pending.empty()) {
            Pending next = std::move(pending.front());
            pending.pop_front();
            answer(next);
        }
    }

    // While false, requests fail as on a closed link.
    bool ready = true;
    // The protocol version of the server's greeting.
    int greeting[3] = {0, 23, 0};
    // How many bytes of an answer reach the reader at a time.
    size_t pieceSize = 65536;
    // Every command line written, in order, and whether it was read in binary mode.
    std::vector<std::string> lines;
    std::vector<bool> binary;

private:
    struct Pending {
        Sender send;
        ItemHandler item;
        DoneHandler done;
        bool binary;
        bool wasReady;
    };

    // What the sender wrote, cut into lines.
    std::vector<std::string> written()
    {
        std::string bytes;
        char buffer[4096];
        ssize_t got;
        while ((got = recv(ends[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            bytes.append(buffer, (size_t)got);
        std::vector<std::string> cut;
        size_t start = 0;
        for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            cut.push_back(bytes.substr(start, end - start));
        return cut;
    }

    void answer(Pending &request)
    {
        RequestResult result;
        if (!request.wasReady) {
            result.error = MpdErrGeneral;
            result.text = "not connected";
            request.done(result);
            return;
        }
        request.send(conn);
        const int sendError = conn->error;
        conn->responseDone = 1;
        mpdResetError(conn);
        const std::vector<std::string> sent = written();
        if (sendError != MpdErrNone || sent.size() != 1) {
            result.error = sendError != MpdErrNone ? sendError : MpdErrGeneral;
            request.done(result);
            return;
        }
        lines.push_back(sent[0]);
        binary.push_back(request.binary);
        const std::string reply = script(sent[0]);
        if (reply == closed()) {
            result.error = MpdErrClosed;
            result.text = "connection closed";
            request.done(result);
            return;
        }
        deliver(request, reply, result);
        learn(sent[0], result);
        request.done(result);
    }

    // Reads the answer with the protocol client's reader, as the session does: its items
    // go to the request's handler, and its end decides the result.
    void deliver(Pending &request, const std::string &reply, RequestResult &result)
    {
        MpdReader *reader = mpdReaderNew(MpdBufferSize);
        mpdReaderSetBinary(reader, request.binary);
        size_t fed = 0;
        for (;;) {
            MpdItem item;
            const int kind = mpdReaderNext(reader, &item);
            if (kind == MpdItemNeedMore) {
                if (fed >= reply.size()) {
                    result.error = MpdErrClosed;
                    result.text = "answer ended early";
                    break;
                }
                const size_t piece = std::min(pieceSize, reply.size() - fed);
                mpdReaderFeed(reader, reply.data() + fed, piece);
                fed += piece;
                continue;
            }
            if (kind == MpdItemEnd)
                break;
            if (kind == MpdItemAck) {
                result.error = MpdErrAck;
                result.ackCode = item.ackCode;
                result.ackAt = item.ackAt;
                result.text = QByteArray(item.line, (qsizetype)item.lineLength);
                break;
            }
            if (kind == MpdItemTooLong) {
                result.error = MpdErrOverrun;
                result.text = "line or chunk too long";
                break;
            }
            request.item(item);
        }
        mpdReaderFree(reader);
    }

    Script script;
    int ends[2] = {-1, -1};
    MpdConnection *conn;
    std::deque<Pending> pending;
    bool scheduled = false;
    // Ends the scheduled settling with the requester.
    QObject context;
};

#endif
