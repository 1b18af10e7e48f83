// The answer parser: cutting lines out of received bytes and telling their kind.
#include "protocol/parser.h"

#include <cstdlib>
#include <cstring>

// Reads the error number and the command index out of an ACK line's "[number@index]".
static void parseAck(const char *text, MpdLine *line)
{
    const char *bracket = strchr(text, '[');
    if (bracket == nullptr)
        return;
    char *end;
    long code = strtol(bracket + 1, &end, 10);
    if (*end != '@')
        return;
    line->ackCode = (int)code;
    long at = strtol(end + 1, &end, 10);
    if (*end == ']')
        line->ackAt = (int)at;
}

void mpdParseLine(char *text, size_t length, MpdLine *line)
{
    line->kind = MpdLineNoColon;
    line->text = text;
    line->key = nullptr;
    line->keyLength = 0;
    line->value = nullptr;
    line->valueLength = 0;
    line->ackCode = -1;
    line->ackAt = -1;
    // Testing the first letter before comparing spares the comparisons for nearly every line;
    // the three letters of ACK are tested one by one for the same reason (a shorter line
    // ends in its terminator, which matches none of them).
    if (text[0] == 'O' && strcmp(text, "OK") == 0) {
        line->kind = MpdLineOk;
        return;
    }
    if (text[0] == 'l' && strcmp(text, "list_OK") == 0) {
        line->kind = MpdLineListOk;
        return;
    }
    if (text[0] == 'A' && text[1] == 'C' && text[2] == 'K') {
        line->kind = MpdLineAck;
        parseAck(text, line);
        return;
    }

    char *colon = strchr(text, ':');
    if (colon == nullptr)
        return;
    *colon = '\0';
    line->key = text;
    line->keyLength = (size_t)(colon - text);
    // A malformed line's value is what follows the colon; a pair's begins after the space.
    size_t separator = colon[1] == ' ' ? 2 : 1;
    line->kind = separator == 2 ? MpdLinePair : MpdLineMalformed;
    line->value = colon + separator;
    line->valueLength = length - line->keyLength - separator;
}

int mpdCutLine(MpdConnection *conn, int *searchFrom, MpdLine *parsed)
{
    // The record's fields are read once: this runs for every line of every answer.
    int start = conn->bufferStart;
    int fill = conn->bufferFill;
    int from = *searchFrom;
    if (start < fill) {
        char *buffer = conn->readBuffer;
        char *found = (char *)memchr(buffer + from, '\n', (size_t)(fill - from));
        if (found != nullptr) {
            // The line is cut in place; no copy is made.
            *found = '\0';
            conn->bufferStart = (int)(found - buffer) + 1;
            mpdParseLine(buffer + start, (size_t)(found - buffer - start), parsed);
            return 1;
        }
    }
    // Only bytes that arrive from now on can hold the line feed still missing.
    *searchFrom = fill;
    return 0;
}

int mpdMakeRoom(MpdConnection *conn, int *searchFrom)
{
    // The consumed bytes are dropped only once the buffer is full.
    if (conn->bufferFill >= MpdBufferSize) {
        memmove(conn->readBuffer, conn->readBuffer + conn->bufferStart,
                (size_t)(conn->bufferFill - conn->bufferStart + 1));
        conn->bufferFill -= conn->bufferStart;
        *searchFrom -= conn->bufferStart;
        conn->bufferStart = 0;
    }
    return MpdBufferSize - conn->bufferFill;
}
