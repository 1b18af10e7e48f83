// The answer reader: finds the lines and binary chunks in the bytes fed, and tells each one.
#include "protocol/internal.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The first buffer of a reader that owns one; it grows to what the lines and chunks need.
const size_t initialCapacity = 4096;

void clearItem(MpdItem *item, int kind)
{
    item->kind = kind;
    item->line = nullptr;
    item->lineLength = 0;
    item->key = nullptr;
    item->keyLength = 0;
    item->value = nullptr;
    item->valueLength = 0;
    item->data = nullptr;
    item->dataLength = 0;
    item->ackCode = -1;
    item->ackAt = -1;
    item->ackCommand = nullptr;
    item->ackCommandLength = 0;
    item->ackMessage = nullptr;
    item->ackMessageLength = 0;
}

int tooLong(MpdReader *reader, MpdItem *item)
{
    reader->broken = true;
    clearItem(item, MpdItemTooLong);
    return MpdItemTooLong;
}

// A line beyond the limit: the stream is unusable, unless such lines are skipped. `whole`
// when its line feed has been read; else its bytes so far go, and the rest as they come.
int lineTooLong(MpdReader *reader, MpdItem *item, bool whole)
{
    if (!reader->skipLong)
        return tooLong(reader, item);
    if (!whole) {
        reader->start = reader->fill;
        reader->searchFrom = reader->fill;
        reader->skipping = true;
    }
    clearItem(item, MpdItemTooLong);
    return MpdItemTooLong;
}

// Drops the rest of a skipped line; false while its line feed has not come.
bool skipRest(MpdReader *reader)
{
    char *found =
        (char *)memchr(reader->buffer + reader->start, '\n', reader->fill - reader->start);
    if (found == nullptr) {
        reader->start = reader->fill;
        reader->searchFrom = reader->fill;
        return false;
    }
    reader->start = (size_t)(found - reader->buffer) + 1;
    reader->searchFrom = reader->start;
    reader->skipping = false;
    return true;
}

// The first colon or NUL in a line of `length` bytes followed by its terminator. Keys are
// short and of every length, so a library call would cost more than the search, and a
// search byte by byte would end where the processor cannot foresee: eight bytes are looked
// at together while eight remain, terminator included, and the rest one by one.
inline char *findColon(char *text, size_t length)
{
    size_t at = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const unsigned long long ones = 0x0101010101010101ULL;
    const unsigned long long highs = 0x8080808080808080ULL;
    const unsigned long long colons = 0x3a3a3a3a3a3a3a3aULL;
    for (; at + 8 <= length + 1; at += 8) {
        unsigned long long word;
        memcpy(&word, text + at, 8);
        unsigned long long colon = word ^ colons;
        // The lowest byte flagged is the first colon or NUL; flags above it may be false.
        unsigned long long found = (((colon - ones) & ~colon) | ((word - ones) & ~word)) & highs;
        if (found != 0)
            return text + at + (size_t)(__builtin_ctzll(found) / 8);
    }
#endif
    while (text[at] != ':' && text[at] != '\0')
        at++;
    return text + at;
}

} // namespace

void mpdReadAck(const char *text, size_t length, MpdItem *item)
{
    item->ackCode = -1;
    item->ackAt = -1;
    const char *bracket = strchr(text, '[');
    if (bracket != nullptr) {
        char *end;
        long code = strtol(bracket + 1, &end, 10);
        if (*end == '@') {
            item->ackCode = (int)code;
            long at = strtol(end + 1, &end, 10);
            if (*end == ']')
                item->ackAt = (int)at;
        }
    }
    const char *end = text + length;
    const char *at = text + (length < 3 ? length : 3);
    const char *closing = (const char *)memchr(at, ']', (size_t)(end - at));
    if (closing != nullptr)
        at = closing + 1;
    while (at < end && *at == ' ')
        at++;
    item->ackCommand = at;
    item->ackCommandLength = 0;
    if (at < end && *at == '{') {
        const char *close = (const char *)memchr(at + 1, '}', (size_t)(end - at - 1));
        if (close != nullptr) {
            item->ackCommand = at + 1;
            item->ackCommandLength = (size_t)(close - at - 1);
            at = close + 1;
            if (at < end && *at == ' ')
                at++;
        }
    }
    item->ackMessage = at;
    item->ackMessageLength = (size_t)(end - at);
}

namespace
{

// Reads the length of "binary: N": digits only, within the limit. -1 when it is none.
long long chunkLength(const char *value, size_t length)
{
    if (length == 0 || length > 9)
        return -1;
    long long number = 0;
    for (size_t i = 0; i < length; i++) {
        if (value[i] < '0' || value[i] > '9')
            return -1;
        number = number * 10 + (value[i] - '0');
    }
    return number <= (long long)MpdChunkLimit ? number : -1;
}

// The chunk awaited, once its bytes and the line feed after them are all there.
int takeChunk(MpdReader *reader, MpdItem *item)
{
    size_t length = reader->chunkLength;
    // A fixed buffer could never hold a chunk larger than itself.
    if (!reader->owned && length >= reader->capacity)
        return tooLong(reader, item);
    if (reader->fill - reader->start < length + 1)
        return MpdItemNeedMore;
    char *data = reader->buffer + reader->start;
    if (data[length] != '\n')
        return tooLong(reader, item);
    data[length] = '\0';
    reader->start += length + 1;
    reader->searchFrom = reader->start;
    reader->inChunk = false;
    clearItem(item, MpdItemBinary);
    item->data = data;
    item->dataLength = length;
    return MpdItemBinary;
}

// Moves the unread bytes to the front of the buffer.
void compact(MpdReader *reader)
{
    size_t unread = reader->fill - reader->start;
    memmove(reader->buffer, reader->buffer + reader->start, unread + 1);
    reader->searchFrom -= reader->start;
    reader->fill = unread;
    reader->start = 0;
}

} // namespace

void mpdReaderOver(MpdReader *reader, char *buffer, size_t capacity, size_t start, size_t fill)
{
    reader->buffer = buffer;
    reader->capacity = capacity;
    reader->start = start;
    reader->fill = fill;
    reader->searchFrom = start;
    reader->maxLine = capacity - 1;
    reader->chunkLength = 0;
    reader->inChunk = false;
    reader->binary = false;
    reader->owned = false;
    reader->broken = false;
    reader->skipLong = false;
    reader->skipping = false;
}

size_t mpdReaderRoom(MpdReader *reader)
{
    if (reader->fill >= reader->capacity)
        compact(reader);
    return reader->capacity - reader->fill;
}

MpdReader *mpdReaderNew(size_t maxLine)
{
    MpdReader *reader = (MpdReader *)malloc(sizeof(MpdReader));
    char *buffer = (char *)malloc(initialCapacity + 1);
    buffer[0] = '\0';
    mpdReaderOver(reader, buffer, initialCapacity, 0, 0);
    reader->maxLine = maxLine;
    reader->owned = true;
    return reader;
}

void mpdReaderFree(MpdReader *reader)
{
    if (reader == nullptr)
        return;
    if (reader->owned)
        free(reader->buffer);
    free(reader);
}

void mpdReaderReset(MpdReader *reader)
{
    reader->start = 0;
    reader->fill = 0;
    reader->searchFrom = 0;
    reader->buffer[0] = '\0';
    reader->chunkLength = 0;
    reader->inChunk = false;
    reader->binary = false;
    reader->broken = false;
    reader->skipping = false;
}

char *mpdReaderSpace(MpdReader *reader, size_t wanted)
{
    if (reader->capacity - reader->fill >= wanted)
        return reader->buffer + reader->fill;
    if (!reader->owned) {
        // A fixed buffer gives what it has; its callers ask mpdReaderRoom first.
        return mpdReaderRoom(reader) >= wanted ? reader->buffer + reader->fill : nullptr;
    }
    if (reader->start > 0)
        compact(reader);
    if (reader->capacity - reader->fill < wanted) {
        size_t capacity = reader->capacity * 2;
        if (capacity < reader->fill + wanted)
            capacity = reader->fill + wanted;
        reader->buffer = (char *)realloc(reader->buffer, capacity + 1);
        reader->capacity = capacity;
    }
    return reader->buffer + reader->fill;
}

void mpdReaderCommit(MpdReader *reader, size_t length)
{
    reader->fill += length;
    reader->buffer[reader->fill] = '\0';
}

void mpdReaderFeed(MpdReader *reader, const char *bytes, size_t length)
{
    char *space = mpdReaderSpace(reader, length);
    if (space == nullptr)
        return;
    memcpy(space, bytes, length);
    mpdReaderCommit(reader, length);
}

size_t mpdReaderPending(const MpdReader *reader)
{
    return reader->fill - reader->start;
}

void mpdReaderSkipLongLines(MpdReader *reader, bool on)
{
    reader->skipLong = on;
}

void mpdReaderSetBinary(MpdReader *reader, bool on)
{
    reader->binary = on;
}

const char *mpdReaderNextLine(MpdReader *reader, size_t *length)
{
    char *buffer = reader->buffer;
    char *found =
        (char *)memchr(buffer + reader->searchFrom, '\n', reader->fill - reader->searchFrom);
    if (found == nullptr) {
        reader->searchFrom = reader->fill;
        return nullptr;
    }
    *found = '\0';
    char *line = buffer + reader->start;
    *length = (size_t)(found - line);
    reader->start = (size_t)(found - buffer) + 1;
    reader->searchFrom = reader->start;
    return line;
}

namespace
{

// What is not a whole line: an unusable stream, a chunk, or bytes without a line feed.
__attribute__((noinline)) int nextSlowly(MpdReader *reader, MpdItem *item)
{
    if (reader->broken)
        return tooLong(reader, item);
    if (reader->inChunk) {
        int kind = takeChunk(reader, item);
        if (kind == MpdItemNeedMore)
            clearItem(item, MpdItemNeedMore);
        return kind;
    }
    // Only a line that has outgrown the limit without its line feed is refused; in a fixed
    // buffer that is one line filling all of it.
    if (reader->fill - reader->start > reader->maxLine)
        return lineTooLong(reader, item, false);
    clearItem(item, MpdItemNeedMore);
    return MpdItemNeedMore;
}

// The "binary: N" pair in binary mode: the chunk it announces comes next.
__attribute__((noinline)) int beginChunk(MpdReader *reader, MpdItem *item)
{
    long long chunk = chunkLength(item->value, item->valueLength);
    if (chunk < 0)
        return tooLong(reader, item);
    reader->chunkLength = (size_t)chunk;
    reader->inChunk = true;
    return mpdReaderNext(reader, item);
}

} // namespace

int mpdReaderNext(MpdReader *reader, MpdItem *item)
{
    size_t length;
    char *text;
    if (reader->skipping && !skipRest(reader)) {
        clearItem(item, MpdItemNeedMore);
        return MpdItemNeedMore;
    }
    if (reader->broken || reader->inChunk ||
        (text = (char *)mpdReaderNextLine(reader, &length)) == nullptr)
        return nextSlowly(reader, item);
    // However the bytes were cut, a line beyond the limit is refused the same way.
    if (length > reader->maxLine)
        return lineTooLong(reader, item, true);

    clearItem(item, MpdItemNeedMore);
    item->line = text;
    item->lineLength = length;
    // Testing the first letter before comparing spares the comparisons for nearly every line;
    // the three letters of ACK are tested one by one for the same reason (a shorter line
    // ends in its terminator, which matches none of them).
    if (text[0] == 'O' && strcmp(text, "OK") == 0) {
        item->kind = MpdItemEnd;
        return MpdItemEnd;
    }
    if (text[0] == 'l' && strcmp(text, "list_OK") == 0) {
        item->kind = MpdItemListOk;
        return MpdItemListOk;
    }
    if (text[0] == 'A' && text[1] == 'C' && text[2] == 'K') {
        item->kind = MpdItemAck;
        mpdReadAck(text, length, item);
        return MpdItemAck;
    }

    // A NUL before any colon ends the text, as it ends a C string.
    char *colon = findColon(text, length);
    if (*colon == '\0') {
        item->kind = MpdItemNoColon;
        return MpdItemNoColon;
    }
    // The colon becomes the key's terminator. A malformed line's value is what follows the
    // colon; a pair's begins after the space.
    *colon = '\0';
    item->key = text;
    item->keyLength = (size_t)(colon - text);
    const size_t separator = colon[1] == ' ' ? 2 : 1;
    item->value = colon + separator;
    item->valueLength = length - item->keyLength - separator;
    if (separator == 1) {
        item->kind = MpdItemMalformed;
        return MpdItemMalformed;
    }
    if (reader->binary && item->keyLength == 6 && memcmp(text, "binary", 6) == 0)
        return beginChunk(reader, item);
    item->kind = MpdItemPair;
    return MpdItemPair;
}
