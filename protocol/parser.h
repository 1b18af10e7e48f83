// The answer parser: cuts lines out of the receive buffer and tells their kind, in memory.
#ifndef KORVO_PROTOCOL_PARSER_H
#define KORVO_PROTOCOL_PARSER_H

#include <cstddef>
#include <cstring>

#include "protocol/mpd.h"

// The kinds of line an answer is made of.
enum MpdLineKind {
    MpdLinePair,     // a key, a colon, a space and a value
    MpdLineOk,       // exactly "OK": the answer is complete
    MpdLineListOk,   // exactly "list_OK": one command of an ok list is answered
    MpdLineAck,      // begins with "ACK": the server refused a command
    MpdLineNoColon,  // holds no colon: neither a pair nor an error
    MpdLineMalformed // its first colon is not followed by a space
};

// One line as the parser tells it. The texts point into the buffer the line was cut from
// and stay valid until its bytes are moved or overwritten.
struct MpdLine {
    int kind;
    // The whole line, terminated where its line feed was.
    char *text;
    // Pair and malformed line: the text before the first colon, terminated there, and the
    // text after the colon and its space (a malformed line: after the colon alone).
    char *key;
    size_t keyLength;
    char *value;
    size_t valueLength;
    // ACK line: the error number and the command index in "[number@index]", -1 when absent.
    int ackCode;
    int ackAt;
};

// Reads the error number and the command index out of an ACK line's "[number@index]".
void mpdParseAck(const char *text, MpdLine *line);

// The first colon or NUL in a line of `length` bytes followed by its terminator. Keys are
// short and of every length, so a library call would cost more than the search, and a
// search byte by byte would end where the processor cannot foresee: eight bytes are looked
// at together while eight remain, terminator included, and the rest one by one.
inline char *mpdFindColon(char *text, size_t length)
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

// Tells the kind of a line of `length` bytes, its line feed already replaced by a
// terminator. A pair's colon is replaced by a terminator too. It runs for every line of
// every answer, so it is inline: the reader's copy of the parts then costs nothing.
inline void mpdParseLine(char *text, size_t length, MpdLine *line)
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
        mpdParseAck(text, line);
        return;
    }

    // A NUL before any colon ends the text, as it ends a C string.
    char *colon = mpdFindColon(text, length);
    if (*colon == '\0')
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

// Cuts the next complete line out of the connection's receive buffer: the line feed
// becomes a terminator, `bufferStart` moves past it, and the line is parsed into `parsed`.
// The search for the line feed begins at `*searchFrom`, so that bytes already searched
// are not searched again. Returns 1 for a line, 0 when the buffer holds no complete line;
// `*searchFrom` then points at the end of the bytes, where the next ones will arrive.
int mpdCutLine(MpdConnection *conn, int *searchFrom, MpdLine *parsed);

// Makes room for more bytes when the buffer is full by moving the unconsumed bytes to its
// front; `*searchFrom` moves with them. Returns the number of bytes that may now be
// received: 0 when one unfinished line fills the whole buffer.
int mpdMakeRoom(MpdConnection *conn, int *searchFrom);

#endif
