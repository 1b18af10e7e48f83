// The request queue: command lines written ahead of their answers, the answers read through
// the reader and handed to each request's handlers strictly in the order of the requests.
#include "protocol/queue.h"
#include "protocol/internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <sys/socket.h>

namespace
{

// Receives are at least this large, so that a small budget does not mean tiny reads, and
// at most this large, so that one receive does not outgrow the slice it feeds.
const size_t smallestReceive = 4096;
const size_t largestReceive = 65536;
// Bytes already written are dropped from the write buffer once there are this many.
const size_t writtenKept = 65536;

const char unexpectedAnswer[] = "got an unexpected answer";

} // namespace

struct MpdRequest {
    std::string lines;
    MpdRequestHandlers handlers;
    void *user;
    bool binary;
    // Composed when its turn to be written comes (mpdQueueRequest), and MpdRequestAlone.
    bool late;
    bool alone;
    // The list_OK separators the answer holds: one per command of an ok command list, -1
    // for any other request, whose answer holds none.
    int listOks;
    int listOksSeen;
    // The last line of the answer that the blocking reader reports without ending the answer
    // ("error parsing: %s:%s", "got an unexpected list_OK"): the error that draining the
    // answer would leave, given to `done` when the answer ends with "OK".
    std::string parseError;
    // A line of the answer was longer than the reader takes and was skipped.
    bool lineTooLong = false;
};

struct MpdQueue {
    MpdConnection *conn;
    MpdReader *reader;
    // Requests whose answers have not ended, in order; the first one's answer is read. The
    // first `written` of them have their lines in `out`; the others wait for their turn.
    std::deque<MpdRequest *> waiting;
    size_t written;
    // Requests written ahead of their answers at most, 0 for no bound.
    int depth;
    bool held;
    // The last answer was left unread: no later request is written.
    bool unread;
    // The connection's errorCode and errorAt before the last answer's end, which a caller
    // that leaves that end unread has never read.
    int codeBefore;
    int atBefore;
    // Nonzero while a handler runs; `chainAt` is then where the next request it queues goes.
    int handling;
    size_t chainAt;
    // Bytes queued for writing: those before `unwritten` are written; `lineStart` is where
    // the line holding the first unwritten byte begins, for the error texts.
    std::string out;
    size_t unwritten;
    size_t lineStart;
    // The request that mpdQueueBegin began, while the senders' lines are collected.
    MpdRequest *captured;
    bool closed;
};

namespace
{

MpdRequest *newRequest(const MpdRequestHandlers *handlers, void *user, bool binary)
{
    MpdRequest *request = new MpdRequest;
    request->handlers.item = handlers != nullptr ? handlers->item : nullptr;
    request->handlers.done = handlers != nullptr ? handlers->done : nullptr;
    request->user = user;
    request->binary = binary;
    request->late = false;
    request->alone = false;
    request->listOks = -1;
    request->listOksSeen = 0;
    return request;
}

// The answer that the connection's error fields tell, with the refusal's parts from its line.
MpdAnswer answerOf(const MpdConnection *conn, const MpdRequest *request, bool unsent)
{
    MpdAnswer answer;
    answer.error = conn->error;
    answer.text = conn->errorText;
    answer.ackCode = -1;
    answer.ackAt = -1;
    answer.ackCommand = "";
    answer.ackCommandLength = 0;
    answer.ackMessage = "";
    answer.ackMessageLength = 0;
    if (conn->error == MpdErrAck) {
        MpdItem ack;
        mpdReadAck(conn->errorText, strlen(conn->errorText), &ack);
        answer.ackCode = conn->errorCode;
        answer.ackAt = conn->errorAt;
        answer.ackCommand = ack.ackCommand;
        answer.ackCommandLength = ack.ackCommandLength;
        answer.ackMessage = ack.ackMessage;
        answer.ackMessageLength = ack.ackMessageLength;
    }
    answer.systemError = conn->systemError;
    answer.errorCode = conn->errorCode;
    answer.errorAt = conn->errorAt;
    answer.unsent = unsent;
    answer.lineTooLong = request->lineTooLong;
    answer.lines = unsent ? "" : request->lines.c_str();
    return answer;
}

// Runs a handler with the place for the requests that it queues: ahead of every request not
// yet written (but the `skip` first ones), behind those it queued before.
template <typename Call> void handle(MpdQueue *queue, Call call, size_t skip = 0)
{
    const size_t chainBefore = queue->chainAt;
    queue->chainAt = queue->written + skip;
    queue->handling++;
    call();
    queue->handling--;
    queue->chainAt = chainBefore;
}

void tellDone(MpdQueue *queue, MpdRequest *request, bool unsent)
{
    if (request->handlers.done == nullptr)
        return;
    const MpdAnswer answer = answerOf(queue->conn, request, unsent);
    handle(queue, [&] { request->handlers.done(request->user, &answer); });
}

// Sets a failure on the connection as the blocking path would.
void setFailure(MpdConnection *conn, int error, const std::string &text, int systemError)
{
    mpdSetError(conn, error, "%s", text.c_str());
    conn->systemError = systemError;
}

// Fails every waiting request with one error, in order, then closes the queue: every later
// request is refused, as the blocking path refuses every command once the stream is out of
// step. `outOfStep` is the constant text that the refusals name.
void failAll(MpdQueue *queue, int error, const std::string &text, int systemError,
             const char *outOfStep)
{
    if (queue->closed)
        return;
    queue->closed = true;
    MpdConnection *conn = queue->conn;
    if (conn->outOfStep == nullptr)
        conn->outOfStep = outOfStep;
    queue->out.clear();
    queue->unwritten = 0;
    queue->lineStart = 0;
    // A handler may queue requests (they are refused) but never frees the queue.
    std::deque<MpdRequest *> doomed;
    doomed.swap(queue->waiting);
    const size_t written = queue->written;
    queue->written = 0;
    for (size_t i = 0; i < doomed.size(); i++) {
        setFailure(conn, error, text, systemError);
        tellDone(queue, doomed[i], i >= written);
        delete doomed[i];
    }
    // The cause stays on the connection for the caller that sees the queue closed.
    setFailure(conn, error, text, systemError);
}

// The command line that holds the first byte not yet written, line feed included.
std::string unwrittenLine(const MpdQueue *queue)
{
    size_t end = queue->out.find('\n', queue->unwritten);
    end = end == std::string::npos ? queue->out.size() : end + 1;
    return queue->out.substr(queue->lineStart, end - queue->lineStart);
}

// Fails the queue for a line that could not be written, with the blocking sender's texts.
void failWrite(MpdQueue *queue, int error, const char *what, int systemError)
{
    std::string line = unwrittenLine(queue);
    char text[MpdErrorTextSize + 1];
    snprintf(text, sizeof text, "%s \"%s\"", what, mpdShownLine(line.c_str()));
    failAll(queue, error, text, systemError, what);
}

// The blocking path's constant text for a failure that leaves the stream out of step.
const char *outOfStepText(int error)
{
    switch (error) {
    case MpdErrTimeout:
        return "connection timeout";
    case MpdErrClosed:
        return "connection closed";
    case MpdErrOverrun:
        return "buffer overrun";
    case MpdErrSend:
        return "problems giving command";
    default:
        return "connection failed";
    }
}

// Refuses a request on a closed queue as mpdSendCommand refuses a command then. True when
// refused.
bool refuseClosed(MpdQueue *queue)
{
    if (!queue->closed)
        return false;
    mpdSetError(queue->conn, MpdErrGeneral, "connection unusable after \"%s\"",
                queue->conn->outOfStep != nullptr ? queue->conn->outOfStep : "connection failed");
    return true;
}

// Checks that the lines are one command, or one command list, and counts the list_OKs its
// answer holds. Returns null, or the reason for refusing the lines.
const char *checkLines(const std::string &lines, int *listOks)
{
    if (lines.empty())
        return "no command to send";
    if (lines.back() != '\n')
        return "command line without a line feed";
    static const char begin[] = "command_list_begin\n";
    static const char beginOk[] = "command_list_ok_begin\n";
    static const char end[] = "command_list_end\n";
    size_t first = lines.find('\n') + 1;
    if (first == lines.size()) {
        // A lone begin or end would leave the server waiting, or refusing.
        if (lines == begin || lines == beginOk || lines == end)
            return "one command or one command list per request";
        *listOks = -1;
        return nullptr;
    }
    bool ok = lines.compare(0, first, beginOk) == 0;
    if (!ok && lines.compare(0, first, begin) != 0)
        return "one command or one command list per request";
    int commands = 0;
    size_t at = first;
    for (;;) {
        size_t next = lines.find('\n', at) + 1;
        std::string line = lines.substr(at, next - at);
        if (line == end) {
            if (next != lines.size())
                return "one command or one command list per request";
            break;
        }
        if (line == begin || line == beginOk || next == lines.size())
            return "one command or one command list per request";
        commands++;
        at = next;
    }
    *listOks = ok ? commands : -1;
    return nullptr;
}

void writeAhead(MpdQueue *queue);

// Puts a request in its place: behind every other, or where the running handler chains.
void place(MpdQueue *queue, MpdRequest *request, bool first)
{
    size_t at = queue->waiting.size();
    if (first)
        at = queue->written;
    else if (queue->handling > 0 && queue->chainAt >= queue->written &&
             queue->chainAt <= queue->waiting.size())
        at = queue->chainAt++;
    queue->waiting.insert(queue->waiting.begin() + (long)at, request);
    if (queue->handling == 0)
        writeAhead(queue);
}

int enqueue(MpdQueue *queue, MpdRequest *request)
{
    MpdConnection *conn = queue->conn;
    if (refuseClosed(queue)) {
        delete request;
        return -1;
    }
    const char *refused = checkLines(request->lines, &request->listOks);
    if (refused != nullptr) {
        mpdSetError(conn, MpdErrGeneral, "%s", refused);
        delete request;
        return -1;
    }
    // Writing a command clears the error, as it does on the blocking path.
    mpdResetError(conn);
    place(queue, request, false);
    return 0;
}

// Runs a late request's composer with the senders captured. Returns null when the lines are
// fit to be written, else the reason, set on the connection; "" when nothing was written.
const char *compose(MpdQueue *queue, MpdRequest *request)
{
    MpdConnection *conn = queue->conn;
    if (queue->unread) {
        mpdSetError(conn, MpdErrGeneral, "not done processing current command");
        return conn->errorText;
    }
    if (!request->late)
        return nullptr;
    queue->captured = request;
    conn->capture = queue;
    mpdResetError(conn);
    if (request->handlers.compose != nullptr)
        handle(
            queue, [&] { request->handlers.compose(request->user, conn); }, 1);
    queue->captured = nullptr;
    conn->capture = nullptr;
    const bool listOpen = conn->listMode != 0;
    conn->listMode = 0;
    conn->pendingListOks = 0;
    if (conn->error == 0 && listOpen)
        mpdSetError(conn, MpdErrGeneral, "one command or one command list per request");
    if (conn->error != 0)
        return conn->errorText;
    if (request->lines.empty())
        return "";
    const char *refused = checkLines(request->lines, &request->listOks);
    if (refused != nullptr) {
        mpdSetError(conn, MpdErrGeneral, "%s", refused);
        return conn->errorText;
    }
    mpdResetError(conn);
    return nullptr;
}

// Writes the requests whose turn has come, as far as the depth and the alone ones allow.
void writeAhead(MpdQueue *queue)
{
    while (!queue->closed && !queue->held && queue->handling == 0 &&
           queue->written < queue->waiting.size()) {
        if (queue->depth > 0 && queue->written >= (size_t)queue->depth)
            return;
        MpdRequest *request = queue->waiting[queue->written];
        if (queue->written > 0 && (request->alone || queue->waiting.front()->alone))
            return;
        const char *refused = compose(queue, request);
        if (refused != nullptr) {
            // Nothing of it goes out: it ends here, in its turn.
            queue->waiting.erase(queue->waiting.begin() + (long)queue->written);
            tellDone(queue, request, true);
            delete request;
            if (!queue->closed)
                mpdResetError(queue->conn);
            continue;
        }
        queue->out.append(request->lines);
        queue->written++;
    }
}

void deliver(MpdQueue *queue, MpdRequest *request, const MpdItem *item)
{
    if (request->handlers.item != nullptr)
        handle(queue, [&] { request->handlers.item(request->user, item); });
}

// The answer of the first waiting request ended with "OK" or an ACK line.
void finish(MpdQueue *queue, const MpdItem *item)
{
    MpdRequest *request = queue->waiting.front();
    queue->waiting.pop_front();
    queue->written--;
    MpdConnection *conn = queue->conn;
    queue->codeBefore = conn->errorCode;
    queue->atBefore = conn->errorAt;
    mpdResetError(conn);
    if (item->kind == MpdItemAck) {
        mpdSetError(conn, MpdErrAck, "%s", item->line);
        conn->errorCode = item->ackCode;
        conn->errorAt = item->ackAt;
    } else if (request->lineTooLong) {
        mpdSetError(conn, MpdErrOverrun, "a line of the answer is longer than %d bytes",
                    MpdBufferSize - 1);
    } else if (request->listOksSeen < request->listOks) {
        mpdSetError(conn, MpdErrGeneral, "expected more list_OK's");
    } else if (!request->parseError.empty()) {
        mpdSetError(conn, MpdErrGeneral, "%s", request->parseError.c_str());
    }
    tellDone(queue, request, false);
    delete request;
    // A refusal ends only its own request.
    if (!queue->closed)
        mpdResetError(conn);
}

// Hands out the items received, until more bytes are needed, the queue closes or about
// `budget` bytes have been taken (then true).
bool dispatch(MpdQueue *queue, size_t budget, size_t *taken)
{
    MpdItem item;
    while (!queue->closed) {
        if (*taken >= budget)
            return true;
        size_t before = mpdReaderPending(queue->reader);
        if (queue->written == 0) {
            // Bytes that answer no request would be taken as the next request's answer.
            if (before > 0)
                failAll(queue, MpdErrGeneral, unexpectedAnswer, 0, unexpectedAnswer);
            return false;
        }
        MpdRequest *request = queue->waiting.front();
        // Each answer is read in the mode of its own request.
        mpdReaderSetBinary(queue->reader, request->binary);
        int kind = mpdReaderNext(queue->reader, &item);
        if (kind == MpdItemNeedMore)
            return false;
        *taken += before - mpdReaderPending(queue->reader);
        switch (kind) {
        case MpdItemTooLong:
            // A skipped line fails only its own answer; any other makes the stream unusable.
            if (!queue->reader->broken) {
                request->lineTooLong = true;
                break;
            }
            failAll(queue, MpdErrOverrun, "buffer overrun", 0, "buffer overrun");
            return false;
        case MpdItemEnd:
        case MpdItemAck:
            finish(queue, &item);
            break;
        case MpdItemListOk:
            if (++request->listOksSeen > request->listOks)
                request->parseError = "got an unexpected list_OK";
            deliver(queue, request, &item);
            break;
        case MpdItemMalformed: {
            char text[MpdErrorTextSize + 1];
            snprintf(text, sizeof text, "error parsing: %s:%s", item.key, item.value);
            request->parseError = text;
            deliver(queue, request, &item);
            break;
        }
        default:
            deliver(queue, request, &item);
            break;
        }
    }
    return false;
}

} // namespace

MpdQueue *mpdQueueNew(MpdConnection *conn)
{
    MpdQueue *queue = new MpdQueue;
    queue->conn = conn;
    // Lines are held to the blocking reader's limit: one that overruns its buffer overruns
    // here too.
    queue->reader = mpdReaderNew(MpdBufferSize - 1);
    queue->unwritten = 0;
    queue->lineStart = 0;
    queue->captured = nullptr;
    queue->closed = conn->outOfStep != nullptr;
    queue->written = 0;
    queue->depth = 0;
    queue->held = false;
    queue->unread = false;
    queue->codeBefore = conn->errorCode;
    queue->atBefore = conn->errorAt;
    queue->handling = 0;
    queue->chainAt = 0;
    // The bytes after the greeting, or after the last answer read blocking, are the first
    // answer's.
    mpdReaderFeed(queue->reader, conn->readBuffer + conn->bufferStart,
                  (size_t)(conn->bufferFill - conn->bufferStart));
    conn->bufferStart = conn->bufferFill;
    return queue;
}

void mpdQueueFree(MpdQueue *queue)
{
    if (queue == nullptr)
        return;
    MpdConnection *conn = queue->conn;
    if (conn->capture == queue)
        conn->capture = nullptr;
    // Answers still to come, or bytes not yet read, would be taken by a blocking read as
    // the answer of its own command.
    if ((queue->written > 0 || mpdReaderPending(queue->reader) > 0) && conn->outOfStep == nullptr)
        conn->outOfStep = "request queue freed";
    for (MpdRequest *request : queue->waiting)
        delete request;
    delete queue->captured;
    mpdReaderFree(queue->reader);
    delete queue;
}

void mpdQueueBegin(MpdQueue *queue, const MpdRequestHandlers *handlers, void *user, bool binary)
{
    delete queue->captured;
    queue->captured = newRequest(handlers, user, binary);
    queue->conn->capture = queue;
    // The first sender that fails leaves its error, and the senders after it write nothing.
    mpdResetError(queue->conn);
}

void mpdQueueCapture(MpdQueue *queue, const char *line)
{
    if (queue->captured == nullptr || queue->conn->error != 0)
        return;
    queue->captured->lines.append(line);
}

int mpdQueueEnd(MpdQueue *queue)
{
    MpdConnection *conn = queue->conn;
    MpdRequest *request = queue->captured;
    queue->captured = nullptr;
    if (conn->capture == queue)
        conn->capture = nullptr;
    // A list that was begun and not ended must not shape the next request's lines.
    bool listOpen = conn->listMode != 0;
    conn->listMode = 0;
    conn->pendingListOks = 0;
    if (request == nullptr) {
        mpdSetError(conn, MpdErrGeneral, "no command to send");
        return -1;
    }
    if (conn->error == 0 && listOpen)
        mpdSetError(conn, MpdErrGeneral, "one command or one command list per request");
    if (conn->error != 0) {
        delete request;
        return -1;
    }
    return enqueue(queue, request);
}

int mpdQueueCommand(MpdQueue *queue, const char *lines, const MpdRequestHandlers *handlers,
                    void *user, bool binary)
{
    MpdRequest *request = newRequest(handlers, user, binary);
    request->lines = lines;
    return enqueue(queue, request);
}

int mpdQueueInterrupt(MpdQueue *queue, const char *line)
{
    if (refuseClosed(queue))
        return -1;
    queue->out.append(line);
    return 0;
}

int mpdQueueRequest(MpdQueue *queue, const MpdRequestHandlers *handlers, void *user, int flags)
{
    if (refuseClosed(queue))
        return -1;
    MpdRequest *request = newRequest(handlers, user, (flags & MpdRequestBinary) != 0);
    request->handlers.compose = handlers != nullptr ? handlers->compose : nullptr;
    request->late = true;
    request->alone = (flags & MpdRequestAlone) != 0;
    place(queue, request, (flags & MpdRequestFirst) != 0);
    return 0;
}

void mpdQueueSkipLongLines(MpdQueue *queue, bool on)
{
    mpdReaderSkipLongLines(queue->reader, on);
}

void mpdQueueSetDepth(MpdQueue *queue, int depth)
{
    queue->depth = depth > 0 ? depth : 0;
    writeAhead(queue);
}

void mpdQueueHold(MpdQueue *queue, bool held)
{
    if (queue->held && !held) {
        MpdConnection *conn = queue->conn;
        mpdReaderFeed(queue->reader, conn->readBuffer + conn->bufferStart,
                      (size_t)(conn->bufferFill - conn->bufferStart));
        conn->bufferStart = conn->bufferFill;
    }
    queue->held = held;
    writeAhead(queue);
}

void mpdQueueLeaveUnread(MpdQueue *queue)
{
    if (queue->unread)
        return;
    queue->unread = true;
    // A refusal at the end that was not read leaves no numbers, as on the blocking path.
    queue->conn->errorCode = queue->codeBefore;
    queue->conn->errorAt = queue->atBefore;
}

int mpdQueueWants(const MpdQueue *queue)
{
    if (queue->closed)
        return MpdWantNothing;
    int wants = MpdWantNothing;
    if (queue->unwritten < queue->out.size())
        wants |= MpdWantWrite;
    if (queue->written > 0)
        wants |= MpdWantRead;
    return wants;
}

int mpdQueuePending(const MpdQueue *queue)
{
    return (int)queue->waiting.size();
}

bool mpdQueueClosed(const MpdQueue *queue)
{
    return queue->closed;
}

bool mpdQueueOnReadable(MpdQueue *queue, size_t budget)
{
    if (budget == 0)
        budget = 1;
    size_t taken = 0;
    const bool awaiting = queue->written > 0;
    for (;;) {
        if (queue->closed)
            return false;
        if (dispatch(queue, budget, &taken)) {
            writeAhead(queue);
            return !queue->closed && mpdReaderPending(queue->reader) > 0;
        }
        if (queue->closed)
            return false;
        // The last awaited answer has ended: whatever follows it (the end of the stream
        // included) is for the next request to meet, as on the blocking path, which reads
        // no further than the answer it waits for. The next requests may now be written.
        if (awaiting && queue->written == 0) {
            writeAhead(queue);
            return false;
        }
        size_t wanted = budget > taken ? budget - taken : 0;
        wanted = wanted < smallestReceive ? smallestReceive : wanted;
        wanted = wanted > largestReceive ? largestReceive : wanted;
        char *space = mpdReaderSpace(queue->reader, wanted);
        ssize_t got = recv(queue->conn->socketFd, space, wanted, MSG_DONTWAIT);
        if (got > 0) {
            mpdReaderCommit(queue->reader, (size_t)got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        failAll(queue, MpdErrClosed, "connection closed", got < 0 ? errno : 0, "connection closed");
        return false;
    }
}

void mpdQueueOnWritable(MpdQueue *queue)
{
    std::string &out = queue->out;
    while (!queue->closed && queue->unwritten < out.size()) {
        ssize_t sent = send(queue->conn->socketFd, out.data() + queue->unwritten,
                            out.size() - queue->unwritten, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            const void *lastLineFeed = memrchr(out.data() + queue->unwritten, '\n', (size_t)sent);
            if (lastLineFeed != nullptr)
                queue->lineStart = (size_t)((const char *)lastLineFeed - out.data()) + 1;
            queue->unwritten += (size_t)sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        failWrite(queue, MpdErrSend, "problems giving command", errno);
        return;
    }
    if (queue->closed)
        return;
    if (queue->unwritten == out.size()) {
        out.clear();
        queue->unwritten = 0;
        queue->lineStart = 0;
    } else if (queue->lineStart >= writtenKept) {
        out.erase(0, queue->lineStart);
        queue->unwritten -= queue->lineStart;
        queue->lineStart = 0;
    }
}

void mpdQueueTimeout(MpdQueue *queue)
{
    if (queue->closed)
        return;
    if (queue->unwritten < queue->out.size()) {
        // As the blocking sender does when its wait runs out: the system's text for a
        // time-out on standard error.
        errno = ETIMEDOUT;
        perror("");
        failWrite(queue, MpdErrTimeout, "timeout sending command", 0);
        return;
    }
    if (queue->written > 0)
        failAll(queue, MpdErrTimeout, "connection timeout", 0, "connection timeout");
}

void mpdQueueFail(MpdQueue *queue, int error, const char *text)
{
    failAll(queue, error, text, queue->conn->systemError, outOfStepText(error));
}
