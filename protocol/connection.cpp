// Opening a connection to the server: name lookup, non-blocking connect, greeting check.
#include "protocol/internal.h"
#include "protocol/lookup.h"
#include "protocol/transport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <unistd.h>

MpdConnection *mpdOpen(const char *host, int port, float timeoutSeconds)
{
    // calloc gives the empty buffer, the cleared error and the zeroed exchange state.
    MpdConnection *conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
    conn->socketFd = -1;
    conn->currentPair = nullptr;
    conn->searchRequest = nullptr;
    conn->outOfStep = nullptr;

    if (mpdOpenSocket(conn, host, port, timeoutSeconds) != 0)
        return conn;

    char *newline;
    while ((newline = (char *)memchr(conn->readBuffer, '\n', conn->bufferFill)) == nullptr) {
        // Every wait for the greeting gets the whole time-out.
        struct timeval wait = conn->ioTimeout;
        int ready = mpdWaitForSocket(conn->socketFd, false, &wait);
        if (ready > 0) {
            ssize_t got = recv(conn->socketFd, conn->readBuffer + conn->bufferFill,
                               MpdBufferSize - conn->bufferFill, 0);
            if (got <= 0) {
                mpdSetError(conn, MpdErrNoGreeting,
                            "problems getting a response from \"%s\" on port %i : %s", host, port,
                            strerror(errno));
                return conn;
            }
            conn->bufferFill += (int)got;
            conn->readBuffer[conn->bufferFill] = '\0';
        } else if (ready < 0 && errno == EINTR) {
            continue;
        } else if (ready < 0) {
            mpdSetError(conn, MpdErrConnect, "problems connecting to \"%s\" on port %i", host,
                        port);
            return conn;
        } else {
            mpdSetError(conn, MpdErrNoGreeting,
                        "timeout in attempting to get a response from \"%s\" on port %i", host,
                        port);
            return conn;
        }
    }

    // The bytes after the greeting belong to the first response; they move to the front.
    size_t lineLength = (size_t)(newline - conn->readBuffer);
    char *line = (char *)malloc(lineLength + 1);
    memcpy(line, conn->readBuffer, lineLength);
    line[lineLength] = '\0';
    int rest = conn->bufferFill - (int)lineLength - 1;
    memmove(conn->readBuffer, newline + 1, (size_t)rest);
    conn->bufferFill = rest;
    conn->readBuffer[rest] = '\0';

    if (mpdParseGreeting(conn, host, port, line) == 0)
        conn->responseDone = 1;
    free(line);
    return conn;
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
    if (lookup == MpdLookupNotFound) {
        mpdSetError(conn, MpdErrHostNotFound, "host \"%s\" not found", host);
        return -1;
    }

    // A port outside the TCP range is refused rather than cut to its low 16 bits, which
    // would silently reach some other port.
    if (port < 1 || port > 65535) {
        mpdSetError(conn, MpdErrConnect, "problems connecting to \"%s\" on port %i", host, port);
        return -1;
    }

    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);

    if (lookup == MpdLookupNotIpv4) {
        mpdSetError(conn, MpdErrSocket, "address type is not IPv4");
        return -1;
    }
    address.sin_addr = found;

    conn->socketFd = socket(AF_INET, SOCK_STREAM, 0);
    if (conn->socketFd < 0) {
        mpdSetError(conn, MpdErrSocket, "problems creating socket");
        return -1;
    }

    if (mpdConnectNonBlocking(conn, (const struct sockaddr *)&address, sizeof address) != 0) {
        mpdSetError(conn, MpdErrConnect, "problems connecting to \"%s\" on port %i", host, port);
        return -1;
    }
    return 0;
}

int mpdConnectNonBlocking(MpdConnection *conn, const struct sockaddr *address,
                          socklen_t addressLength)
{
    // The socket stays non-blocking for good, so that every wait is bounded by select.
    int flags = fcntl(conn->socketFd, F_GETFL, 0);
    if (flags < 0 || fcntl(conn->socketFd, F_SETFL, flags | O_NONBLOCK) < 0)
        return -1;
    // Completion or refusal shows up later, in the wait for the greeting.
    if (connect(conn->socketFd, address, addressLength) == 0 || errno == EINPROGRESS)
        return 0;
    return -1;
}

int mpdParseGreeting(MpdConnection *conn, const char *host, int port, const char *line)
{
    static const char prefix[] = "OK MPD ";
    if (strncmp(line, prefix, sizeof prefix - 1) != 0) {
        mpdSetError(conn, MpdErrBadGreeting, "mpd not running on port %i on host \"%s\"", port,
                    host);
        return 1;
    }

    const char *version = line + sizeof prefix - 1;
    const char *at = version;
    for (int i = 0; i < 3; i++) {
        char *end;
        long number = strtol(at, &end, 10);
        conn->serverVersion[i] = (int)number;
        if (*end != '.' && *end != '\0') {
            mpdSetError(conn, MpdErrBadGreeting, "error parsing version number at \"%s\"", version);
            return 1;
        }
        // A shorter version (0.13) ends here; the numbers it leaves out are 0.
        if (*end == '\0') {
            for (int rest = i + 1; rest < 3; rest++)
                conn->serverVersion[rest] = 0;
            return 0;
        }
        at = end + 1;
    }
    return 0;
}
