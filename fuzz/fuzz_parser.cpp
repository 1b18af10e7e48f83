// libFuzzer entry: the answer parser alone, on bytes in memory, with no socket and no
// thread. The input form is that of the socket target (fuzz/input.h), so that both share
// their corpus; the operation letters are not used here. The server's bytes are put into
// the receive buffer piece by piece, as receives would put them, and every line that the
// parser cuts is checked against the same line taken straight from the input. The checks
// are built without coverage, so that the fuzzer's time and guidance go to the parser.
#include "fuzz/input.h"
#include "fuzz/require.h"
#include "protocol/parser.h"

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

// Checks one parsed line against the same line in the input: `bytes`, `length` bytes
// without its line feed.
void checkLine(const MpdLine &line, const char *bytes, size_t length)
{
    // A NUL byte ends the text, as it ends a C string.
    size_t text = findByte(bytes, length, '\0');
    REQUIRE(line.text != nullptr);
    if (sameText(bytes, text, "OK")) {
        REQUIRE(line.kind == MpdLineOk);
        return;
    }
    if (sameText(bytes, text, "list_OK")) {
        REQUIRE(line.kind == MpdLineListOk);
        return;
    }
    if (text >= 3 && bytes[0] == 'A' && bytes[1] == 'C' && bytes[2] == 'K') {
        REQUIRE(line.kind == MpdLineAck);
        REQUIRE(sameText(bytes, text, line.text));
        int code, at;
        expectedAck(bytes, text, &code, &at);
        REQUIRE(line.ackCode == code && line.ackAt == at);
        return;
    }
    size_t colon = findByte(bytes, text, ':');
    if (colon == text) {
        REQUIRE(line.kind == MpdLineNoColon);
        REQUIRE(sameText(bytes, text, line.text));
        return;
    }
    bool pair = colon + 1 < text && bytes[colon + 1] == ' ';
    REQUIRE(line.kind == (pair ? MpdLinePair : MpdLineMalformed));
    REQUIRE(line.key == line.text && line.keyLength == colon);
    REQUIRE(sameText(bytes, colon, line.key));
    size_t valueAt = colon + (pair ? 2 : 1);
    REQUIRE(line.value == line.text + valueAt);
    REQUIRE(line.valueLength == length - valueAt);
    for (size_t i = 0; i < line.valueLength; i++)
        REQUIRE(line.value[i] == bytes[valueAt + i]);
    REQUIRE(line.value[line.valueLength] == '\0');
}

void checkBuffer(const MpdConnection *conn, int searchFrom)
{
    REQUIRE(conn->bufferStart >= 0 && conn->bufferStart <= conn->bufferFill);
    REQUIRE(conn->bufferFill <= MpdBufferSize);
    REQUIRE(conn->readBuffer[conn->bufferFill] == '\0');
    REQUIRE(searchFrom >= conn->bufferStart && searchFrom <= conn->bufferFill);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input;
    if (!splitInput(data, size, &input))
        return 0;
    // One record for the whole run: only its buffer and the two indices are used.
    static MpdConnection *conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
    conn->bufferStart = 0;
    conn->bufferFill = 0;
    conn->readBuffer[0] = '\0';

    const char *bytes = (const char *)input.bytes;
    PieceSizes sizes(input.control, input.byteCount);
    size_t fed = 0;
    size_t lineAt = 0;    // where the next line begins in the input
    size_t lastPiece = 0; // where the last piece fed begins in the input
    int searchFrom = 0;
    for (;;) {
        MpdLine line;
        if (mpdCutLine(conn, &searchFrom, &line)) {
            size_t lineLength = findByte(bytes + lineAt, fed - lineAt, '\n');
            REQUIRE(lineAt + lineLength < fed);
            checkLine(line, bytes + lineAt, lineLength);
            lineAt += lineLength + 1;
            searchFrom = conn->bufferStart;
            continue;
        }
        checkBuffer(conn, searchFrom);
        // The next search resumes at the end of the bytes, and every line that has arrived
        // in full has been cut: the bytes fed since the last cut hold no line feed. Only the
        // last piece needs looking at, since the ones before it were looked at already.
        REQUIRE(searchFrom == conn->bufferFill);
        size_t lookFrom = lastPiece > lineAt ? lastPiece : lineAt;
        REQUIRE(findByte(bytes + lookFrom, fed - lookFrom, '\n') == fed - lookFrom);
        if (fed == input.byteCount)
            break;
        int room = mpdMakeRoom(conn, &searchFrom);
        checkBuffer(conn, searchFrom);
        REQUIRE(conn->bufferFill - conn->bufferStart == (int)(fed - lineAt));
        if (room == 0) {
            // Only one unfinished line filling the whole buffer leaves no room.
            REQUIRE(conn->bufferStart == 0 && fed - lineAt == MpdBufferSize);
            break;
        }
        // What one receive would put into the buffer.
        size_t piece = sizes.next(input.byteCount - fed);
        if (piece > (size_t)room)
            piece = (size_t)room;
        lastPiece = fed;
        memcpy(conn->readBuffer + conn->bufferFill, bytes + fed, piece);
        conn->bufferFill += (int)piece;
        conn->readBuffer[conn->bufferFill] = '\0';
        fed += piece;
    }
    return 0;
}
