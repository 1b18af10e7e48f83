// The answer parser: ACK lines' numbers, and cutting lines out of the receive buffer.
#include "protocol/parser.h"
#include "protocol/internal.h"

#include <cstdlib>
#include <cstring>

void mpdParseAck(const char *text, MpdLine *line)
{
    MpdItem ack;
    mpdReadAck(text, strlen(text), &ack);
    line->ackCode = ack.ackCode;
    line->ackAt = ack.ackAt;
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
