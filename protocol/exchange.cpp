// The command exchange: writing command lines, reading answers one element at a time, and
// the accounting that tells when an answer is complete.
#include "protocol/internal.h"
#include "protocol/transport.h"

#include <cstdlib>
#include <cstring>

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

const char *mpdShownLine(const char *line)
{
    static const char password[] = "password ";
    if (strncmp(line, password, sizeof password - 1) == 0)
        return "password \"***\"\n";
    return line;
}

void mpdSendCommand(MpdConnection *conn, const char *line)
{
    if (conn->outOfStep != nullptr) {
        mpdSetError(conn, MpdErrGeneral, "connection unusable after \"%s\"", conn->outOfStep);
        return;
    }
    // A queue collects the line for a request of its own; it is written with the others.
    if (conn->capture != nullptr) {
        mpdQueueCapture(conn->capture, line);
        return;
    }
    if (!conn->responseDone && conn->listMode == 0) {
        mpdSetError(conn, MpdErrGeneral, "not done processing current command");
        return;
    }
    mpdResetError(conn);

    int result = mpdSendLine(conn, line);
    if (result == MpdTransportTimeout) {
        mpdSetError(conn, MpdErrTimeout, "timeout sending command \"%s\"", mpdShownLine(line));
        // Part of the line may be on the wire: the next line would be glued to it.
        conn->outOfStep = "timeout sending command";
        return;
    }
    if (result != MpdTransportDone) {
        mpdSetError(conn, MpdErrSend, "problems giving command \"%s\"", mpdShownLine(line));
        conn->outOfStep = "problems giving command";
        return;
    }

    if (conn->listMode == 0)
        conn->responseDone = 0;
    else if (conn->listMode == 2)
        conn->pendingListOks++;
}

// Ends the current response: an ACK line, or a failure that leaves nothing more to read.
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

// Takes the next item of the answer out of the connection's buffer, receiving as needed.
// The reader is laid over the buffer for the length of the read, so that the indices keep
// their meaning. Returns 0 when the answer ended with a failure (set on the connection).
static int mpdNextAnswerItem(MpdConnection *conn, MpdItem *item)
{
    MpdReader reader;
    mpdReaderOver(&reader, conn->readBuffer, MpdBufferSize, (size_t)conn->bufferStart,
                  (size_t)conn->bufferFill);
    for (;;) {
        int kind = mpdReaderNext(&reader, item);
        if (kind != MpdItemNeedMore) {
            conn->bufferStart = (int)reader.start;
            return 1;
        }
        // The reader refuses a line that fills the whole buffer, so there is always room.
        int room = (int)mpdReaderRoom(&reader);
        conn->bufferStart = (int)reader.start;
        conn->bufferFill = (int)reader.fill;
        int result = mpdReceive(conn, room);
        if (result == MpdTransportTimeout) {
            mpdEndStream(conn, MpdErrTimeout, "connection timeout");
            return 0;
        }
        if (result == MpdTransportFailed) {
            mpdEndStream(conn, MpdErrClosed, "connection closed");
            return 0;
        }
        reader.fill = (size_t)conn->bufferFill;
    }
}

int mpdReadItem(MpdConnection *conn, MpdItem *item)
{
    if (mpdAnswerFinished(conn)) {
        mpdSetError(conn, MpdErrGeneral, "already done processing current command");
        return 0;
    }
    if (!mpdNextAnswerItem(conn, item))
        return 0;
    return mpdTakeItem(conn, item);
}

int mpdTakeItem(MpdConnection *conn, const MpdItem *item)
{
    switch (item->kind) {
    case MpdItemPair:
        return 1;
    case MpdItemTooLong:
        mpdEndStream(conn, MpdErrOverrun, "buffer overrun");
        return 0;
    case MpdItemEnd:
        if (conn->pendingListOks > 0)
            mpdSetError(conn, MpdErrGeneral, "expected more list_OK's");
        conn->listOkSeen = 0;
        conn->responseDone = 1;
        conn->pendingListOks = 0;
        return 0;
    case MpdItemListOk:
        if (conn->pendingListOks == 0) {
            mpdSetError(conn, MpdErrGeneral, "got an unexpected list_OK");
            return 0;
        }
        conn->pendingListOks--;
        conn->listOkSeen = 1;
        return 0;
    case MpdItemAck:
        mpdEndResponse(conn, MpdErrAck, item->line);
        conn->errorCode = item->ackCode;
        conn->errorAt = item->ackAt;
        return 0;
    case MpdItemMalformed:
        mpdSetError(conn, MpdErrGeneral, "error parsing: %s:%s", item->key, item->value);
        return 0;
    default:
        // A line without a colon is skipped without a pair and without an error.
        return 0;
    }
}

void mpdSetCurrentPair(MpdConnection *conn, const MpdItem *item, MpdPair *spare)
{
    if (spare != nullptr && mpdPairSize(item->keyLength, item->valueLength) <= MpdPairBlock) {
        conn->currentPair =
            mpdFillPair(spare, item->key, item->keyLength, item->value, item->valueLength);
        return;
    }
    mpdReleasePair(spare);
    conn->currentPair =
        mpdCreatePairOfLengths(item->key, item->keyLength, item->value, item->valueLength);
}

void mpdReadElement(MpdConnection *conn)
{
    // The current pair stops being current before anything is read; its allocation may then
    // serve the next line's pair, which spares a malloc and a free for nearly every line.
    MpdPair *spare = conn->currentPair;
    conn->currentPair = nullptr;
    MpdItem item;
    if (mpdReadItem(conn, &item))
        mpdSetCurrentPair(conn, &item, spare);
    else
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
