// The connection's sticky error fields and the number reader shared by every parser.
#include "protocol/internal.h"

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

void mpdEcho(const MpdConnection *conn, const char *format, ...)
{
    if (conn->quiet)
        return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

int mpdParseInt(const char *text)
{
    // strtoll's conversion written out, since it runs for three lines of every song: leading
    // white space, a sign, then digits up to the first other character.
    // Nearly every number is a few plain digits: they are read without the general rules.
    unsigned int plain = 0;
    const char *at = text;
    for (int digits = 0; digits < 9 && *at >= '0' && *at <= '9'; digits++, at++)
        plain = plain * 10 + (unsigned int)(*at - '0');
    if (at != text && (*at < '0' || *at > '9'))
        return (int)plain;

    at = text;
    while (*at == ' ' || (*at >= '\t' && *at <= '\r'))
        at++;
    bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        at++;
    // Like strtoll, the magnitude saturates at the 64-bit range.
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    unsigned long long magnitude = 0;
    // Below this bound ten times the magnitude plus a digit stays under either limit, so the
    // common short number never reaches the saturation test and its division.
    const unsigned long long safe = 922337203685477580ULL;
    for (; *at >= '0' && *at <= '9'; at++) {
        unsigned digit = (unsigned)(*at - '0');
        if (magnitude < safe)
            magnitude = magnitude * 10 + digit;
        else
            magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    unsigned long long value = negative ? 0ULL - magnitude : magnitude;
    // The low 32 bits are what atoi yields in practice.
    return (int)(unsigned int)value;
}
