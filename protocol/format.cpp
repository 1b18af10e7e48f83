// The checks and formatting that every sender shares: refused and escaped text arguments,
// and command lines in buffers of exactly their size.
#include "protocol/internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int mpdRefuseLineFeed(MpdConnection *conn, const char *arg)
{
    // A null passes as acceptable, which lets sendTerms check its optional second value without a
    // test of its own.
    if (arg == nullptr || strchr(arg, '\n') == nullptr)
        return 0;
    mpdSetError(conn, MpdErrGeneral, "argument contains a line feed");
    return 1;
}

char *mpdEscapeArg(MpdConnection *conn, const char *arg)
{
    if (mpdRefuseLineFeed(conn, arg))
        return nullptr;
    return mpdQuoteArg(arg);
}

// Any conversion other than "%i" or one starting "%l" is read as a string pointer. For "addid
// \"%s\" \"%i\"\n" with a five-character text: 1 + 12 plain characters + 5 + 12 = 30.
size_t mpdLineSize(const char *format, va_list args)
{
    size_t size = 1;
    for (const char *at = format; *at != '\0'; at++) {
        if (*at != '%') {
            size++;
        } else if (at[1] == 'i') {
            (void)va_arg(args, int);
            size += 12;
            at += 1;
        } else if (at[1] == 'l') {
            (void)va_arg(args, long long);
            size += 22;
            // The loop's own step passes the fourth character of "%lld".
            at += 3;
        } else {
            size += strlen(va_arg(args, const char *));
            at += 1;
        }
    }
    return size;
}

char *mpdFormatLine(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list sizing;
    // Sizing consumes the list it walks, so it gets a copy and vsnprintf still starts at the first
    // argument.
    va_copy(sizing, args);
    size_t size = mpdLineSize(format, sizing);
    va_end(sizing);
    char *line = (char *)malloc(size);
    vsnprintf(line, size, format, args);
    va_end(args);
    return line;
}
