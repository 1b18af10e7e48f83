// Helpers shared by the protocol client's files; not part of its public interface.
#ifndef KORVO_PROTOCOL_INTERNAL_H
#define KORVO_PROTOCOL_INTERNAL_H

#include "protocol/mpd.h"

#include <cstdarg>
#include <cstddef>

// Sets `error` and formats `errorText` in the manner of printf, cut to 999 characters.
void mpdSetError(MpdConnection *conn, int error, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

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

#endif
