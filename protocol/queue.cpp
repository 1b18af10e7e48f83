// The request queue: command lines written ahead of their answers over one non-blocking
// socket, answers dispatched strictly in order.
#include "protocol/queue.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <sys/socket.h>

#include "protocol/internal.h"

namespace
{

struct Request {
    MpdRequestHandlers handlers = {nullptr, nullptr};
    void *user = nullptr;
    bool binary = false;
    std::string lines;
};

} // namespace

struct MpdQueue {
    MpdConnection *conn = nullptr;
    MpdReader *reader = nullptr;
    std::string out;
    size_t outStart = 0;
    std::deque<Request> pending;
    bool closed = false;
    bool capturing = false;
    Request building;
};

MpdQueue *mpdQueueNew(MpdConnection *conn)
{
    MpdQueue *queue = new MpdQueue;
    queue->conn = conn;
    queue->reader = mpdReaderNew(MpdBufferSize);
    if (conn->bufferFill > conn->bufferStart)
        mpdReaderFeed(queue->reader, conn->readBuffer + conn->bufferStart,
                      (size_t)(conn->bufferFill - conn->bufferStart));
    conn->bufferFill = 0;
    conn->bufferStart = 0;
    conn->readBuffer[0] = '\0';
    return queue;
}

void mpdQueueFree(MpdQueue *queue)
{
    if (queue == nullptr)
        return;
    if (queue->conn != nullptr && queue->conn->capture == queue)
        queue->conn->capture = nullptr;
    mpdReaderFree(queue->reader);
    delete queue;
}

void mpdQueueCapture(MpdQueue *queue, const char *line)
{
    queue->building.lines += line;
}

void mpdQueueBegin(MpdQueue *queue, const MpdRequestHandlers *handlers, void *user, bool binary)
{
    queue->building = Request();
    queue->building.handlers = *handlers;
    queue->building.user = user;
    queue->building.binary = binary;
    queue->capturing = true;
    queue->conn->capture = queue;
    mpdResetError(queue->conn);
}

static int queueRequest(MpdQueue *queue, Request request)
{
    MpdConnection *conn = queue->conn;
    if (queue->closed) {
        mpdSetError(conn, MpdErrGeneral, "connection unusable after \"%s\"",
                    conn->outOfStep != nullptr ? conn->outOfStep : "connection closed");
        return -1;
    }
    if (conn->error != MpdErrNone)
        return -1;
    if (request.lines.empty()) {
        mpdSetError(conn, MpdErrGeneral, "nothing to send");
        return -1;
    }
    queue->out += request.lines;
    queue->pending.push_back(std::move(request));
    return 0;
}

int mpdQueueEnd(MpdQueue *queue)
{
    queue->capturing = false;
    queue->conn->capture = nullptr;
    return queueRequest(queue, std::move(queue->building));
}

int mpdQueueCommand(MpdQueue *queue, const char *lines, const MpdRequestHandlers *handlers,
                    void *user, bool binary)
{
    mpdResetError(queue->conn);
    Request request;
    request.handlers = *handlers;
    request.user = user;
    request.binary = binary;
    request.lines = lines;
    return queueRequest(queue, std::move(request));
}

int mpdQueueWants(const MpdQueue *queue)
{
    if (queue->closed)
        return MpdWantNothing;
    int wants = MpdWantNothing;
    if (queue->outStart < queue->out.size())
        wants |= MpdWantWrite;
    if (!queue->pending.empty())
        wants |= MpdWantRead;
    return wants;
}

int mpdQueuePending(const MpdQueue *queue)
{
    return (int)queue->pending.size();
}

bool mpdQueueClosed(const MpdQueue *queue)
{
    return queue->closed;
}

void mpdQueueFail(MpdQueue *queue, int error, const char *text)
{
    if (queue->closed)
        return;
    queue->closed = true;
    queue->conn->outOfStep = text;
    std::deque<Request> failing;
    failing.swap(queue->pending);
    for (Request &request : failing) {
        mpdSetError(queue->conn, error, "%s", text);
        if (request.handlers.done != nullptr)
            request.handlers.done(request.user, queue->conn);
    }
}

void mpdQueueTimeout(MpdQueue *queue)
{
    mpdQueueFail(queue, MpdErrTimeout, "connection timeout");
}

void mpdQueueOnWritable(MpdQueue *queue)
{
    while (!queue->closed && queue->outStart < queue->out.size()) {
        ssize_t sent = send(queue->conn->socketFd, queue->out.data() + queue->outStart,
                            queue->out.size() - queue->outStart, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            queue->outStart += (size_t)sent;
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        queue->conn->systemError = errno;
        mpdQueueFail(queue, MpdErrSend, "problems giving command");
        return;
    }
    if (queue->outStart == queue->out.size()) {
        queue->out.clear();
        queue->outStart = 0;
    }
}

// Dispatches the items that have arrived, about `budget` bytes' worth. True when bytes are
// left over.
static bool dispatch(MpdQueue *queue, size_t budget)
{
    MpdConnection *conn = queue->conn;
    const size_t before = mpdReaderPending(queue->reader);
    while (!queue->closed && !queue->pending.empty()) {
        if (before - mpdReaderPending(queue->reader) >= budget)
            return mpdReaderPending(queue->reader) > 0;
        Request &front = queue->pending.front();
        mpdReaderSetBinary(queue->reader, front.binary);
        MpdItem item;
        int kind = mpdReaderNext(queue->reader, &item);
        if (kind == MpdItemNeedMore)
            return false;
        if (kind == MpdItemTooLong) {
            mpdQueueFail(queue, MpdErrOverrun, "buffer overrun");
            return false;
        }
        if (kind == MpdItemEnd || kind == MpdItemAck) {
            Request done = std::move(front);
            queue->pending.pop_front();
            mpdResetError(conn);
            if (kind == MpdItemAck) {
                mpdSetError(conn, MpdErrAck, "%s", item.line);
                conn->errorCode = item.ackCode;
                conn->errorAt = item.ackAt;
            }
            if (done.handlers.done != nullptr)
                done.handlers.done(done.user, conn);
            mpdResetError(conn);
            continue;
        }
        if (front.handlers.item != nullptr)
            front.handlers.item(front.user, &item);
    }
    return false;
}

bool mpdQueueOnReadable(MpdQueue *queue, size_t budget)
{
    if (queue->closed)
        return false;
    char *space = mpdReaderSpace(queue->reader, 65536);
    ssize_t got = recv(queue->conn->socketFd, space, 65536, MSG_DONTWAIT);
    if (got > 0) {
        mpdReaderCommit(queue->reader, (size_t)got);
    } else if (got == 0) {
        // What came before the end is still answered.
        dispatch(queue, (size_t)-1);
        mpdQueueFail(queue, MpdErrClosed, "connection closed");
        return false;
    } else if (errno != EAGAIN && errno != EINTR) {
        queue->conn->systemError = errno;
        mpdQueueFail(queue, MpdErrClosed, "connection closed");
        return false;
    }
    return dispatch(queue, budget);
}
