// Helpers shared by the protocol client's files; not part of its public interface.
#ifndef KORVO_PROTOCOL_INTERNAL_H
#define KORVO_PROTOCOL_INTERNAL_H

#include "protocol/mpd.h"
#include "protocol/reader.h"

#include <cstdarg>
#include <cstddef>

// Sets `error` and formats `errorText` in the manner of printf, cut to 999 characters.
void mpdSetError(MpdConnection *conn, int error, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// The senders' echo of a command on standard output, in the manner of printf, unless the
// connection is quiet.
void mpdEcho(const MpdConnection *conn, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Reads a decimal number as atoi does, without its undefined behaviour: a value outside
// the int range saturates at the 64-bit range and then keeps its low 32 bits.
int mpdParseInt(const char *text);

// Refuses a text argument that holds a line feed, which would end the command line early
// and let its rest run as a second command. Returns 1 (with the error set) when refused.
int mpdRefuseLineFeed(MpdConnection *conn, const char *arg);

// Escapes a text argument with mpdQuoteArg, for the caller to release. Returns null, with
// the error set, when the text holds a line feed; nothing is then to be sent.
char *mpdEscapeArg(MpdConnection *conn, const char *arg);

// Formats a command line into a buffer of exactly the size it needs, which the caller
// releases. The format holds no conversions but "%i" (an int), "%lld" (a long long) and
// "%s" (an escaped text). The size is the format's characters other than its conversions,
// plus 12 for each "%i" and 22 for each "%lld" (the longest int, -2147483648, has 11
// characters and the longest long long 20), plus the length of each text, plus 1 for the
// terminator.
char *mpdFormatLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The buffer size that mpdFormatLine gives a line of this format and these arguments.
size_t mpdLineSize(const char *format, va_list args);

// True when the current answer, or inside an ok command list the current command's
// answer, has been read to its end: the record readers and iterators then take nothing.
inline bool mpdAnswerFinished(const MpdConnection *conn)
{
    return conn->responseDone || (conn->pendingListOks != 0 && conn->listOkSeen);
}

// The reader's state. A queue's reader owns a buffer that grows; the blocking path lays a
// reader over the connection's fixed buffer for the length of one read (mpdReaderOver) and
// writes the indices back, so that both paths cut and tell lines with the same code.
struct MpdReader {
    char *buffer;       // capacity + 1 bytes, terminated at `fill`
    size_t capacity;    // bytes the buffer holds, without the terminator
    size_t start;       // first byte not yet taken as an item
    size_t fill;        // end of the bytes fed
    size_t searchFrom;  // where the search for the next line feed resumes
    size_t maxLine;     // longest line, without its line feed
    size_t chunkLength; // while `inChunk`: the length of the binary chunk awaited
    bool inChunk;
    bool binary;
    bool owned;  // the buffer is the reader's own and may grow
    bool broken; // a line or chunk beyond the limits was met
    // A line beyond the limit is dropped and told as MpdItemTooLong once, leaving the stream
    // usable; `skipping` while its bytes are still coming.
    bool skipLong;
    bool skipping;
};

// Lays a reader over a fixed buffer of `capacity` bytes plus a terminator, holding unread
// bytes from `start` to `fill`. Lines may fill the whole buffer but for their line feed.
void mpdReaderOver(MpdReader *reader, char *buffer, size_t capacity, size_t start, size_t fill);

// A reader laid over a fixed buffer: the room left after the bytes, once the unread bytes
// have been moved to the front if the buffer is full (and only then, so that the indices
// keep growing between fillings, as the connection's always have).
size_t mpdReaderRoom(MpdReader *reader);

// Refuses a port outside 1 to 65535 with the connect error; returns 1 when refused.
int mpdRefusePort(MpdConnection *conn, const char *host, int port);

// Appends a command line to the request that the queue is collecting (mpdQueueBegin), in
// place of writing it; mpdSendCommand calls it for a connection whose `capture` is set.
void mpdQueueCapture(struct MpdQueue *queue, const char *line);

// The command line as error messages may quote it: a password never reaches errorText.
const char *mpdShownLine(const char *line);

// Reads the next element of the current answer as mpdReadElement does, without making a
// pair of it: returns 1 with `item` holding a key/value line (its texts in the receive
// buffer, valid until the next read), else 0 with the exchange fields and errors set as
// mpdReadElement sets them. The current pair is left as it is.
int mpdReadItem(MpdConnection *conn, MpdItem *item);

// Applies what mpdReadElement does for an item taken from the connection's buffer: returns
// 1 for a key/value line, else 0 with the exchange fields and errors set. For a caller that
// takes the lines already received straight from the buffer.
int mpdTakeItem(MpdConnection *conn, const MpdItem *item);

// Makes the connection's current pair from a key/value item; `spare`, when not null, is a
// released pair whose allocation may be taken over.
void mpdSetCurrentPair(MpdConnection *conn, const MpdItem *item, MpdPair *spare);

#endif
