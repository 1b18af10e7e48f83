// The connection's sticky error fields and the number reader shared by every parser.
#include "protocol/internal.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void mpdSetError(MpdConnection *conn, int error, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The buffer handed to vsnprintf holds 999 characters and the terminator.
    vsnprintf(conn->errorText, MpdErrorTextSize, format, args);
    va_end(args);
    conn->error = error;
}

int mpdParseInt(const char *text)
{
    errno = 0;
    long long value = strtoll(text, nullptr, 10);
    // strtoll saturates at the 64-bit range; the low 32 bits are what atoi yields in practice.
    return (int)(unsigned int)(unsigned long long)value;
}

int mpdRefuseLineFeed(MpdConnection *conn, const char *arg)
{
    if (arg == nullptr || strchr(arg, '\n') == nullptr)
        return 0;
    mpdSetError(conn, MpdErrGeneral, "argument contains a line feed");
    return 1;
}
