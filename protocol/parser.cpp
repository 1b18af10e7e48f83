// The answer parser: telling a line's kind, and cutting lines out of the receive buffer.
#include "protocol/parser.h"
#include "protocol/internal.h"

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
    // The reader is laid over the connection's buffer, so that this and every other read
    // cut lines with the same code.
    MpdReader reader;
    mpdReaderOver(&reader, conn->readBuffer, MpdBufferSize, (size_t)conn->bufferStart,
                  (size_t)conn->bufferFill);
    reader.searchFrom = (size_t)*searchFrom;
    size_t length;
    char *line = (char *)mpdReaderNextLine(&reader, &length);
    if (line == nullptr) {
        // Only bytes that arrive from now on can hold the line feed still missing.
        *searchFrom = (int)reader.searchFrom;
        return 0;
    }
    conn->bufferStart = (int)reader.start;
    mpdParseLine(line, length, parsed);
    return 1;
}

int mpdMakeRoom(MpdConnection *conn, int *searchFrom)
{
    MpdReader reader;
    mpdReaderOver(&reader, conn->readBuffer, MpdBufferSize, (size_t)conn->bufferStart,
                  (size_t)conn->bufferFill);
    reader.searchFrom = (size_t)*searchFrom;
    int room = (int)mpdReaderRoom(&reader);
    conn->bufferStart = (int)reader.start;
    conn->bufferFill = (int)reader.fill;
    *searchFrom = (int)reader.searchFrom;
    return room;
}
