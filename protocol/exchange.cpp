// Writing command lines and reading the answer one key/value element at a time.
#include "protocol/internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/select.h>

char *mpdQuoteArg(const char *arg)
{
    size_t length = strlen(arg);
    char *quoted = (char *)malloc(length * 2 + 1);
    char *out = quoted;
    for (const char *in = arg;; in++) {
        if (*in == '\\' || *in == '"')
            *out++ = '\\';
        *out++ = *in;
        if (*in == '\0')
            break;
    }
    return quoted;
}

// Every pair takes at least this many bytes, so that the reader can let the next line's pair
// reuse the allocation of the pair it releases: nearly every line of an answer fits.
static const size_t MpdPairBlock = 256;

// Writes copies of the two texts into `pair`, whose allocation must hold them.
static MpdPair *mpdFillPair(MpdPair *pair, const char *key, size_t keyLength, const char *value,
                            size_t valueLength)
{
    pair->key = (char *)(pair + 1);
    pair->value = pair->key + keyLength + 1;
    memcpy(pair->key, key, keyLength + 1);
    memcpy(pair->value, value, valueLength + 1);
    return pair;
}

// The bytes that a pair of texts of these lengths needs.
static size_t mpdPairSize(size_t keyLength, size_t valueLength)
{
    return sizeof(MpdPair) + keyLength + 1 + valueLength + 1;
}

// Makes a pair from texts whose lengths are known, as those of a line cut in the buffer are.
// One allocation holds the record and both texts, so that a line costs one malloc at most.
static MpdPair *mpdCreatePairOfLengths(const char *key, size_t keyLength, const char *value,
                                       size_t valueLength)
{
    size_t size = mpdPairSize(keyLength, valueLength);
    MpdPair *pair = (MpdPair *)malloc(size < MpdPairBlock ? MpdPairBlock : size);
    return mpdFillPair(pair, key, keyLength, value, valueLength);
}

MpdPair *mpdCreatePair(const char *key, const char *value)
{
    return mpdCreatePairOfLengths(key, strlen(key), value, strlen(value));
}

void mpdReleasePair(MpdPair *pair)
{
    // Both texts live in the record's own allocation.
    free(pair);
}

// The command line as error messages may quote it: a password never reaches errorText.
static const char *shownLine(const char *line)
{
    static const char password[] = "password ";
    if (strncmp(line, password, sizeof password - 1) == 0)
        return "password \"***\"\n";
    return line;
}

// Waits with select until the socket is ready for reading or writing. Returns select's
// result; a descriptor that select cannot watch (none yet, or beyond its set) fails the
// wait, as select itself would for a bad descriptor.
static int waitForSocket(int fd, bool forWriting, struct timeval *timeout)
{
    if (fd < 0 || fd >= FD_SETSIZE) {
        errno = EBADF;
        return -1;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    int ready =
        select(fd + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, timeout);
    if (ready > 0 && !FD_ISSET(fd, &set))
        return 0;
    return ready;
}

void mpdSendCommand(MpdConnection *conn, const char *line)
{
    if (conn->outOfStep != nullptr) {
        mpdSetError(conn, MpdErrGeneral, "connection unusable after \"%s\"", conn->outOfStep);
        return;
    }
    if (!conn->responseDone && conn->listMode == 0) {
        mpdSetError(conn, MpdErrGeneral, "not done processing current command");
        return;
    }
    mpdResetError(conn);

    // One time value for the whole line: select takes off what each wait used.
    struct timeval timeout = conn->ioTimeout;
    size_t length = strlen(line);
    size_t sent = 0;
    while (sent < length) {
        int ready = waitForSocket(conn->socketFd, true, &timeout);
        if (ready <= 0) {
            // A wait that runs out leaves errno as an earlier call set it; the text printed
            // is then that of the time-out itself, and of the failure when the wait failed.
            if (ready == 0)
                errno = ETIMEDOUT;
            perror("");
            mpdSetError(conn, MpdErrTimeout, "timeout sending command \"%s\"", shownLine(line));
            // Part of the line may be on the wire: the next line would be glued to it.
            conn->outOfStep = "timeout sending command";
            return;
        }
        // MSG_NOSIGNAL: a server that has gone away is an error to report, not SIGPIPE.
        ssize_t n = send(conn->socketFd, line + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += (size_t)n;
            continue;
        }
        if (errno == EINTR || errno == EAGAIN)
            continue;
        mpdSetError(conn, MpdErrSend, "problems giving command \"%s\"", shownLine(line));
        conn->outOfStep = "problems giving command";
        return;
    }

    if (conn->listMode == 0)
        conn->responseDone = 0;
    else if (conn->listMode == 2)
        conn->pendingListOks++;
}

// Ends the current response after a failure that leaves nothing more to read in it.
static void mpdEndResponse(MpdConnection *conn, int error, const char *text)
{
    mpdSetError(conn, error, "%s", text);
    conn->listOkSeen = 0;
    conn->responseDone = 1;
    // A count left over would make the next plain answer's "OK" look short of separators.
    conn->pendingListOks = 0;
}

// Ends the current response after a failure that leaves the rest of the stream out of step
// with the commands: the late or unread part of this answer would be read as the next
// command's answer, so every later command is refused.
static void mpdEndStream(MpdConnection *conn, int error, const char *text)
{
    mpdEndResponse(conn, error, text);
    conn->outOfStep = text;
}

// Finds the next complete line, receiving as needed. Returns the index of its line feed,
// or -1 when the response ended with a failure (set on the connection).
static int mpdFindLine(MpdConnection *conn)
{
    int searchFrom = conn->bufferStart;
    for (;;) {
        if (conn->bufferStart < conn->bufferFill) {
            char *found = (char *)memchr(conn->readBuffer + searchFrom, '\n',
                                         (size_t)(conn->bufferFill - searchFrom));
            if (found != nullptr)
                return (int)(found - conn->readBuffer);
        }

        // The consumed bytes are dropped only once the buffer is full.
        if (conn->bufferFill >= MpdBufferSize) {
            memmove(conn->readBuffer, conn->readBuffer + conn->bufferStart,
                    (size_t)(conn->bufferFill - conn->bufferStart + 1));
            conn->bufferFill -= conn->bufferStart;
            searchFrom -= conn->bufferStart;
            conn->bufferStart = 0;
        }
        if (conn->bufferFill >= MpdBufferSize) {
            mpdEndStream(conn, MpdErrOverrun, "buffer overrun");
            return -1;
        }

        // Every wait for response data gets the whole time-out.
        struct timeval timeout = conn->ioTimeout;
        if (waitForSocket(conn->socketFd, false, &timeout) <= 0) {
            mpdEndStream(conn, MpdErrTimeout, "connection timeout");
            return -1;
        }

        ssize_t got = recv(conn->socketFd, conn->readBuffer + conn->bufferFill,
                           (size_t)(MpdBufferSize - conn->bufferFill), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            mpdEndStream(conn, MpdErrClosed, "connection closed");
            return -1;
        }
        // Only the new bytes can hold the line feed still missing.
        searchFrom = conn->bufferFill;
        conn->bufferFill += (int)got;
        conn->readBuffer[conn->bufferFill] = '\0';
    }
}

// Reads the error number and the command index out of an ACK line's "[number@index]".
static void mpdParseAck(MpdConnection *conn, const char *line)
{
    const char *bracket = strchr(line, '[');
    if (bracket == nullptr)
        return;
    char *end;
    long code = strtol(bracket + 1, &end, 10);
    if (*end != '@')
        return;
    conn->errorCode = (int)code;
    long at = strtol(end + 1, &end, 10);
    if (*end == ']')
        conn->errorAt = (int)at;
}

// Reads one element as mpdReadElement does. The pair of a key/value line takes over the
// allocation `*spare` when it fits, and then clears `*spare`.
static void mpdReadLine(MpdConnection *conn, MpdPair **spare)
{
    if (conn->responseDone || (conn->pendingListOks != 0 && conn->listOkSeen)) {
        mpdSetError(conn, MpdErrGeneral, "already done processing current command");
        return;
    }

    int lineEnd = mpdFindLine(conn);
    if (lineEnd < 0)
        return;

    // The line is cut in place; no copy is made except for the pair.
    char *line = conn->readBuffer + conn->bufferStart;
    conn->readBuffer[lineEnd] = '\0';
    conn->bufferStart = lineEnd + 1;

    // Testing the first letter before comparing spares the comparisons for nearly every line.
    if (line[0] == 'O' && strcmp(line, "OK") == 0) {
        if (conn->pendingListOks > 0)
            mpdSetError(conn, MpdErrGeneral, "expected more list_OK's");
        conn->listOkSeen = 0;
        conn->responseDone = 1;
        conn->pendingListOks = 0;
        return;
    }

    if (line[0] == 'l' && strcmp(line, "list_OK") == 0) {
        if (conn->pendingListOks == 0) {
            mpdSetError(conn, MpdErrGeneral, "got an unexpected list_OK");
            return;
        }
        conn->pendingListOks--;
        conn->listOkSeen = 1;
        return;
    }

    if (strncmp(line, "ACK", 3) == 0) {
        mpdEndResponse(conn, MpdErrAck, line);
        conn->errorCode = -1;
        conn->errorAt = -1;
        mpdParseAck(conn, line);
        return;
    }

    // A line without a colon is skipped without a pair and without an error.
    char *colon = strchr(line, ':');
    if (colon == nullptr)
        return;
    *colon = '\0';
    if (colon[1] != ' ') {
        mpdSetError(conn, MpdErrGeneral, "error parsing: %s:%s", line, colon + 1);
        return;
    }
    const char *value = colon + 2;
    size_t keyLength = (size_t)(colon - line);
    size_t valueLength = (size_t)(conn->readBuffer + lineEnd - value);
    if (*spare != nullptr && mpdPairSize(keyLength, valueLength) <= MpdPairBlock) {
        conn->currentPair = mpdFillPair(*spare, line, keyLength, value, valueLength);
        *spare = nullptr;
        return;
    }
    conn->currentPair = mpdCreatePairOfLengths(line, keyLength, value, valueLength);
}

void mpdReadElement(MpdConnection *conn)
{
    // The current pair stops being current before anything is read; its allocation may then
    // serve the next line's pair, which spares a malloc and a free for nearly every line.
    MpdPair *spare = conn->currentPair;
    conn->currentPair = nullptr;
    mpdReadLine(conn, &spare);
    mpdReleasePair(spare);
}

void mpdDrainResponse(MpdConnection *conn)
{
    while (!conn->responseDone) {
        conn->listOkSeen = 0;
        mpdReadElement(conn);
    }
}

void mpdDrainToListOk(MpdConnection *conn)
{
    while (!conn->responseDone && conn->pendingListOks != 0 && !conn->listOkSeen)
        mpdReadElement(conn);
}

int mpdAdvanceListOk(MpdConnection *conn)
{
    mpdDrainToListOk(conn);
    if (!conn->responseDone)
        conn->listOkSeen = 0;
    if (conn->pendingListOks != 0 && !conn->responseDone)
        return 0;
    return -1;
}

void mpdBeginCommandList(MpdConnection *conn)
{
    if (conn->listMode != 0) {
        mpdSetError(conn, MpdErrGeneral, "already in command list mode");
        return;
    }
    conn->listMode = 1;
    mpdSendCommand(conn, "command_list_begin\n");
}

void mpdBeginCommandListOk(MpdConnection *conn)
{
    if (conn->listMode != 0) {
        mpdSetError(conn, MpdErrGeneral, "already in command list mode");
        return;
    }
    conn->listMode = 2;
    mpdSendCommand(conn, "command_list_ok_begin\n");
    // The begin line that the sender counted is not a command of the list.
    conn->pendingListOks = 0;
}

void mpdEndCommandList(MpdConnection *conn)
{
    if (conn->listMode == 0) {
        mpdSetError(conn, MpdErrGeneral, "not in command list mode");
        return;
    }
    conn->listMode = 0;
    mpdSendCommand(conn, "command_list_end\n");
}
