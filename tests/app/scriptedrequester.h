// A test requester without a server: each request's command line, as the protocol client's
// senders write it, is answered by a script with the bytes a server would send, and the
// answer is delivered later from the event loop, in order, as the session delivers them.
#ifndef KORVO_TESTS_APP_SCRIPTEDREQUESTER_H
#define KORVO_TESTS_APP_SCRIPTEDREQUESTER_H

#include <QObject>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "controller/requester.h"
#include "protocol/mpd.h"

class ScriptedRequester : public Requester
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
    bool isReady() const override { return ready; }
    void serverVersion(int version[3]) const override
    {
        version[0] = 0;
        version[1] = 23;
        version[2] = 0;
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
        request.done(result);
    }

    // Cuts a well-formed answer into the reader's items. Only the shapes a cover answer
    // takes are needed: pairs, binary chunks, "OK" and an ACK.
    static void deliver(Pending &request, const std::string &reply, RequestResult &result)
    {
        size_t at = 0;
        while (at < reply.size()) {
            const size_t end = reply.find('\n', at);
            if (end == std::string::npos)
                break;
            const std::string line = reply.substr(at, end - at);
            at = end + 1;
            if (line == "OK")
                return;
            MpdItem item = {};
            item.ackCode = -1;
            item.ackAt = -1;
            if (line.compare(0, 4, "ACK ") == 0) {
                result.error = MpdErrAck;
                result.text = QByteArray::fromStdString(line);
                result.ackCode = atoi(line.c_str() + line.find('[') + 1);
                result.ackAt = atoi(line.c_str() + line.find('@') + 1);
                return;
            }
            const size_t colon = line.find(": ");
            const std::string key = line.substr(0, colon);
            const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
            if (request.binary && key == "binary") {
                const size_t length = std::stoul(value);
                const std::string data = reply.substr(at, length);
                at += length + 1;
                item.kind = MpdItemBinary;
                item.data = data.data();
                item.dataLength = data.size();
                request.item(item);
                continue;
            }
            item.kind = colon == std::string::npos ? MpdItemNoColon : MpdItemPair;
            item.line = line.c_str();
            item.lineLength = line.size();
            item.key = key.c_str();
            item.keyLength = key.size();
            item.value = value.c_str();
            item.valueLength = value.size();
            request.item(item);
        }
        result.error = MpdErrClosed;
        result.text = "answer ended without OK";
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
