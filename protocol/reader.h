// The answer reader: bytes in, items out, with no socket; the blocking and the queued paths
// both read through it.
#ifndef KORVO_PROTOCOL_READER_H
#define KORVO_PROTOCOL_READER_H

#include <cstddef>

// What mpdReaderNext found.
enum MpdItemKind {
    MpdItemNeedMore = 0, // no complete item yet: feed more bytes
    MpdItemPair,         // a key, a colon, a space and a value
    MpdItemBinary,       // the raw bytes announced by "binary: N" (binary mode only)
    MpdItemEnd,          // exactly "OK": the answer is complete
    MpdItemListOk,       // exactly "list_OK": one command of an ok list is answered
    MpdItemAck,          // "ACK [code@index] {command} message": the server refused
    MpdItemNoColon,      // a line with no colon, which is neither a pair nor an error
    MpdItemMalformed,    // a line whose first colon is not followed by a space
    MpdItemTooLong       // a line longer than the reader's limit, or a binary chunk that is
                         // larger than MpdChunkLimit, whose length is no number, or that is
                         // not followed by its line feed: the stream is unusable
};

// The largest binary chunk a reader takes: a chunk is kept whole until its last byte has
// arrived, so a server must not be able to make the reader hold any amount.
enum { MpdChunkLimit = 16 << 20 };

// One item. Every text points into the reader's buffer, is terminated (but for an ACK's
// command, which its closing brace follows), and stays valid until the next call of
// mpdReaderNext, mpdReaderFeed or mpdReaderSpace.
struct MpdItem {
    int kind;
    // The whole line (every kind but NeedMore, Binary and TooLong), without its line feed.
    // In a pair and a malformed line the colon has become the key's terminator, so that
    // `line` reads as the key; `lineLength` still counts the whole line.
    const char *line;
    size_t lineLength;
    // Pair and malformed line: the text before the first colon, and the text after the
    // colon and its space (a malformed line: after the colon alone).
    const char *key;
    size_t keyLength;
    const char *value;
    size_t valueLength;
    // Binary chunk: its bytes, which may hold any byte, line feeds and "OK" included.
    const char *data;
    size_t dataLength;
    // ACK: the error number and command index of "[code@index]" (-1 when absent), the
    // command between the braces and the message after them (empty when absent). The texts
    // of the kinds an item is not are null, their lengths 0 and the two numbers -1.
    int ackCode;
    int ackAt;
    const char *ackCommand;
    size_t ackCommandLength;
    const char *ackMessage;
    size_t ackMessageLength;
};

struct MpdReader;

// A reader whose lines may hold at most `maxLine` bytes before their line feed.
MpdReader *mpdReaderNew(size_t maxLine);
// Accepts null.
void mpdReaderFree(MpdReader *reader);
// Forgets every byte and the binary state, as for a new connection.
void mpdReaderReset(MpdReader *reader);

// Appends received bytes; they may end anywhere, in the middle of a line or of a chunk.
void mpdReaderFeed(MpdReader *reader, const char *bytes, size_t length);
// For receiving without a copy: room for at least `wanted` bytes at the end of the unread
// ones, to be followed by mpdReaderCommit with the number actually written there.
char *mpdReaderSpace(MpdReader *reader, size_t wanted);
void mpdReaderCommit(MpdReader *reader, size_t length);
// Bytes fed and not yet taken as items.
size_t mpdReaderPending(const MpdReader *reader);

// In binary mode a "binary: N" pair is not returned as a pair: once its N bytes and the
// line feed after them have arrived they come back as one MpdItemBinary. Off by default,
// and for every answer that carries no binary data.
void mpdReaderSetBinary(MpdReader *reader, bool on);

// With `on`, a line longer than the limit is told once as MpdItemTooLong and skipped, and
// the items after it follow as usual; off (the default), it makes the stream unusable.
void mpdReaderSkipLongLines(MpdReader *reader, bool on);

// The next item, or MpdItemNeedMore. After an MpdItemTooLong that was not a skipped line
// every later call returns it again until a reset.
int mpdReaderNext(MpdReader *reader, MpdItem *item);

// Reads an ACK line of `length` bytes, terminated there, into the item's four ACK parts: the
// error number and command index of its first "[code@index]" (each -1 when absent or not
// so written), the command between the braces that follow (empty without them) and the
// message after them (without the braces: what follows the brackets), each text in place.
// The one reading of a refusal, for the reader and for whoever keeps an ACK line.
void mpdReadAck(const char *line, size_t length, MpdItem *item);

// The next whole line, whatever it holds (the greeting): its text, terminated, or null
// when no line feed has arrived yet. Same validity as an item's texts.
const char *mpdReaderNextLine(MpdReader *reader, size_t *length);

#endif
