// Opening a connection to the server, waiting for each step; the time-out; closing.
#include "protocol/internal.h"
#include "protocol/lookup.h"
#include "protocol/opening.h"
#include "protocol/transport.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <unistd.h>

MpdConnection *mpdOpen(const char *host, int port, float timeoutSeconds)
{
    MpdConnection *conn = mpdCreateConnection(timeoutSeconds);
    if (mpdOpenSocket(conn, host, port, timeoutSeconds) != 0)
        return conn;

    for (;;) {
        // Every wait for the greeting gets the whole time-out.
        struct timeval wait = conn->ioTimeout;
        int ready = mpdWaitForSocket(conn->socketFd, false, &wait);
        if (ready > 0) {
            if (mpdReceiveGreeting(conn, host, port) != 0)
                return conn;
        } else if (ready < 0 && errno == EINTR) {
            continue;
        } else if (ready < 0) {
            mpdGreetingWaitFailed(conn, host, port, errno);
            return conn;
        } else {
            mpdGreetingTimedOut(conn, host, port);
            return conn;
        }
    }
}

void mpdSetTimeout(MpdConnection *conn, float seconds)
{
    const time_t longest = std::numeric_limits<time_t>::max();
    // NaN and negative values (minus zero too) would make every wait fail at once or be
    // refused by select: they become no time at all.
    if (!(seconds > 0.0f)) {
        conn->ioTimeout.tv_sec = 0;
        conn->ioTimeout.tv_usec = 0;
        return;
    }
    // Converting a value beyond the field's range is undefined: it becomes the longest wait
    // the field holds. The bound itself (2^63 as a double) is already out of range.
    if ((double)seconds >= (double)longest) {
        conn->ioTimeout.tv_sec = longest;
        conn->ioTimeout.tv_usec = 999999;
        return;
    }
    time_t whole = (time_t)seconds;
    // The fraction is rounded to the nearest microsecond, halves upward.
    long micro = (long)((double)seconds * 1000000.0 - (double)whole * 1000000.0 + 0.5);
    // A fraction that rounds up to a whole second carries into the seconds, so that the
    // microseconds stay below one million as select requires.
    if (micro >= 1000000) {
        whole++;
        micro -= 1000000;
    }
    conn->ioTimeout.tv_sec = whole;
    conn->ioTimeout.tv_usec = micro;
}

void mpdResetError(MpdConnection *conn)
{
    conn->errorText[0] = '\0';
    conn->error = MpdErrNone;
    conn->systemError = 0;
}

void mpdClose(MpdConnection *conn)
{
    if (conn == nullptr)
        return;
    if (conn->socketFd >= 0)
        close(conn->socketFd);
    if (conn->currentPair != nullptr)
        mpdReleasePair(conn->currentPair);
    free(conn->searchRequest);
    free(conn);
}

int mpdOpenSocket(MpdConnection *conn, const char *host, int port, float timeoutSeconds)
{
    // The time-out bounds the lookup too, so it is set before it.
    mpdSetTimeout(conn, timeoutSeconds);
    struct in_addr found;
    int lookup = mpdLookupHost(host, &conn->ioTimeout, &found);
    // The host is looked for first, then the port checked, then the address's type.
    if (lookup == MpdLookupNotFound)
        return mpdTakeLookup(conn, host, lookup);
    if (mpdRefusePort(conn, host, port) || mpdTakeLookup(conn, host, lookup) != 0)
        return -1;
    return mpdStartConnect(conn, host, port, &found);
}
