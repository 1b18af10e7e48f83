// libFuzzer entry: the reader laid over a fixed buffer of the connection's size, as the
// blocking path reads, on bytes in memory with no socket and no thread. The input form is
// that of the socket target (fuzz/input.h), so that both share their corpus; the operation
// letters are not used here. The server's bytes are put into the buffer piece by piece, as
// receives would put them, and every line that the reader tells is checked against the same
// line taken straight from the input. The checks are built without coverage, so that the
// fuzzer's time and guidance go to the reader.
#include "fuzz/input.h"
#include "fuzz/require.h"
#include "protocol/internal.h"
#include "protocol/mpd.h"
#include "protocol/reader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// The position of the first `wanted` byte, or `length` when there is none. The harness
// scans bytes itself: the library's functions would each pass through the sanitizers'
// interceptors, which cost more than the scan.
size_t findByte(const char *bytes, size_t length, char wanted)
{
    size_t at = 0;
    while (at < length && bytes[at] != wanted)
        at++;
    return at;
}

bool sameText(const char *bytes, size_t length, const char *text)
{
    size_t at = 0;
    for (; at < length; at++) {
        if (text[at] != bytes[at])
            return false;
    }
    return text[at] == '\0';
}

// strtol with base 10 on a text that ends at `end`: white space, a sign, digits, the value
// saturated at the range of long. Returns the position after the digits, or `start` itself
// when there are none.
const char *readNumber(const char *start, const char *end, long *value)
{
    const char *at = start;
    while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r')))
        at++;
    bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+'))
        at++;
    const char *digits = at;
    unsigned long magnitude = 0;
    const unsigned long limit = negative ? 0UL - (unsigned long)LONG_MIN : (unsigned long)LONG_MAX;
    for (; at < end && *at >= '0' && *at <= '9'; at++) {
        unsigned long digit = (unsigned long)(*at - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (at == digits) {
        *value = 0;
        return start;
    }
    *value = negative ? (long)(0UL - magnitude) : (long)magnitude;
    return at;
}

// The character at `at`, or the terminator past the end of the text.
char charAt(const char *at, const char *end)
{
    return at < end ? *at : '\0';
}

// The bracketed numbers of an ACK line, read from the input's own bytes.
void expectedAck(const char *text, size_t length, int *code, int *at)
{
    *code = -1;
    *at = -1;
    const char *end = text + length;
    size_t bracket = findByte(text, length, '[');
    if (bracket == length)
        return;
    long number;
    const char *after = readNumber(text + bracket + 1, end, &number);
    if (charAt(after, end) != '@')
        return;
    *code = (int)number;
    after = readNumber(after + 1, end, &number);
    if (charAt(after, end) == ']')
        *at = (int)number;
}

// Checks one item against the same line in the input: `bytes`, `length` bytes without its
// line feed.
void checkLine(const MpdItem &item, const char *bytes, size_t length)
{
    // A NUL byte ends the text, as it ends a C string.
    size_t text = findByte(bytes, length, '\0');
    REQUIRE(item.line != nullptr);
    REQUIRE(item.lineLength == length);
    if (sameText(bytes, text, "OK")) {
        REQUIRE(item.kind == MpdItemEnd);
        return;
    }
    if (sameText(bytes, text, "list_OK")) {
        REQUIRE(item.kind == MpdItemListOk);
        return;
    }
    if (text >= 3 && bytes[0] == 'A' && bytes[1] == 'C' && bytes[2] == 'K') {
        REQUIRE(item.kind == MpdItemAck);
        REQUIRE(sameText(bytes, text, item.line));
        int code, at;
        expectedAck(bytes, text, &code, &at);
        REQUIRE(item.ackCode == code && item.ackAt == at);
        // The command and the message lie inside the line.
        REQUIRE(item.ackCommand >= item.line &&
                item.ackCommand + item.ackCommandLength <= item.line + length);
        REQUIRE(item.ackMessage >= item.line &&
                item.ackMessage + item.ackMessageLength == item.line + length);
        return;
    }
    size_t colon = findByte(bytes, text, ':');
    if (colon == text) {
        REQUIRE(item.kind == MpdItemNoColon);
        REQUIRE(sameText(bytes, text, item.line));
        return;
    }
    bool pair = colon + 1 < text && bytes[colon + 1] == ' ';
    REQUIRE(item.kind == (pair ? MpdItemPair : MpdItemMalformed));
    REQUIRE(item.key == item.line && item.keyLength == colon);
    REQUIRE(sameText(bytes, colon, item.key));
    size_t valueAt = colon + (pair ? 2 : 1);
    REQUIRE(item.value == item.line + valueAt);
    REQUIRE(item.valueLength == length - valueAt);
    for (size_t i = 0; i < item.valueLength; i++)
        REQUIRE(item.value[i] == bytes[valueAt + i]);
    REQUIRE(item.value[item.valueLength] == '\0');
}

void checkBuffer(const MpdReader &reader)
{
    REQUIRE(reader.start <= reader.fill);
    REQUIRE(reader.fill <= (size_t)MpdBufferSize);
    REQUIRE(reader.buffer[reader.fill] == '\0');
    REQUIRE(reader.searchFrom >= reader.start && reader.searchFrom <= reader.fill);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input;
    if (!splitInput(data, size, &input))
        return 0;
    // One buffer for the whole run, of the connection's size; a new reader over it each time.
    static char *buffer = (char *)calloc(1, MpdBufferSize + 1);
    buffer[0] = '\0';
    MpdReader reader;
    mpdReaderOver(&reader, buffer, MpdBufferSize, 0, 0);

    const char *bytes = (const char *)input.bytes;
    PieceSizes sizes(input.control, input.byteCount);
    size_t fed = 0;
    size_t lineAt = 0;    // where the next line begins in the input
    size_t lastPiece = 0; // where the last piece fed begins in the input
    for (;;) {
        MpdItem item;
        int kind = mpdReaderNext(&reader, &item);
        REQUIRE(kind == item.kind);
        if (kind == MpdItemTooLong) {
            // Only one unfinished line filling the whole buffer can never end in it.
            REQUIRE(reader.start == 0 && reader.fill == (size_t)MpdBufferSize);
            REQUIRE(fed - lineAt == MpdBufferSize);
            REQUIRE(findByte(bytes + lineAt, fed - lineAt, '\n') == fed - lineAt);
            break;
        }
        if (kind != MpdItemNeedMore) {
            size_t lineLength = findByte(bytes + lineAt, fed - lineAt, '\n');
            REQUIRE(lineAt + lineLength < fed);
            checkLine(item, bytes + lineAt, lineLength);
            lineAt += lineLength + 1;
            REQUIRE(reader.start == reader.searchFrom);
            continue;
        }
        checkBuffer(reader);
        // The next search resumes at the end of the bytes, and every line that has arrived
        // in full has been told: the bytes fed since the last line hold no line feed. Only
        // the last piece needs looking at, since the ones before it were looked at already.
        REQUIRE(reader.searchFrom == reader.fill);
        size_t lookFrom = lastPiece > lineAt ? lastPiece : lineAt;
        REQUIRE(findByte(bytes + lookFrom, fed - lookFrom, '\n') == fed - lookFrom);
        if (fed == input.byteCount)
            break;
        size_t room = mpdReaderRoom(&reader);
        checkBuffer(reader);
        REQUIRE(reader.fill - reader.start == fed - lineAt);
        // A full buffer of one unfinished line has been refused above.
        REQUIRE(room > 0);
        // What one receive would put into the buffer.
        size_t piece = sizes.next(input.byteCount - fed);
        if (piece > room)
            piece = room;
        lastPiece = fed;
        memcpy(reader.buffer + reader.fill, bytes + fed, piece);
        reader.fill += piece;
        reader.buffer[reader.fill] = '\0';
        fed += piece;
    }
    return 0;
}
