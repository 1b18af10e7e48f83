/*
 * Prints fixed-format lines on standard output through C stdio and keeps no state, so calls may
 * come in any order.
 */
#include "controller/session/diagnostics.h"

#include <cstdio>

#include "controller/session/requester.h"

namespace Diagnostics
{

void tryingToConnect()
{
    // puts() adds the line feed itself; the printf() formats carry their own.
    puts("Trying to connect...");
}

void connected()
{
    puts("Connect()");
}

void connectedState(bool on)
{
    printf("Connected==%d\n", on ? 1 : 0);
}

void errorReport(const RequestResult &failure)
{
    // An empty text still prints as "", since constData() is never null.
    printf("MPD connection error\n [error=%d, errorCode=%d, errorAt=%d]\n Reason: \"%s\"\n",
           failure.error, failure.errorCode, failure.errorAt, failure.text.constData());
}

void disconnected()
{
    puts("Disconnect()");
}

void wrongType()
{
    puts("wrong type");
}

void selectedTitle(const QByteArray &title)
{
    printf("Selected title \"%s\"\n", title.constData());
}

void pathMatches(const QByteArray &path)
{
    printf("\"%s\" matches\n", path.constData());
}

} // namespace Diagnostics
