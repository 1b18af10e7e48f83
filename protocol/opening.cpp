// The steps of opening a connection, each returning at once: taking the lookup's outcome,
// starting the non-blocking connect, receiving and checking the greeting.
#include "protocol/opening.h"
#include "protocol/internal.h"
#include "protocol/lookup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

void setConnectError(MpdConnection *conn, const char *host, int port, int systemError)
{
    mpdSetError(conn, MpdErrConnect, "problems connecting to \"%s\" on port %i", host, port);
    conn->systemError = systemError;
}

} // namespace

int mpdRefusePort(MpdConnection *conn, const char *host, int port)
{
    // A port outside the TCP range is refused rather than cut to its low 16 bits, which
    // would silently reach some other port.
    if (port >= 1 && port <= 65535)
        return 0;
    setConnectError(conn, host, port, 0);
    return 1;
}

MpdConnection *mpdCreateConnection(float timeoutSeconds)
{
    // calloc gives the empty buffer, the cleared error and the zeroed exchange state.
    MpdConnection *conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
    conn->socketFd = -1;
    conn->currentPair = nullptr;
    conn->searchRequest = nullptr;
    conn->outOfStep = nullptr;
    conn->capture = nullptr;
    mpdSetTimeout(conn, timeoutSeconds);
    return conn;
}

int mpdTakeLookup(MpdConnection *conn, const char *host, int lookupResult)
{
    if (lookupResult == MpdLookupFound)
        return 0;
    if (lookupResult == MpdLookupNotIpv4)
        mpdSetError(conn, MpdErrSocket, "address type is not IPv4");
    else
        mpdSetError(conn, MpdErrHostNotFound, "host \"%s\" not found", host);
    return -1;
}

int mpdStartConnect(MpdConnection *conn, const char *host, int port, const struct in_addr *address)
{
    if (mpdRefusePort(conn, host, port))
        return -1;

    struct sockaddr_in socketAddress;
    memset(&socketAddress, 0, sizeof socketAddress);
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons((unsigned short)port);
    socketAddress.sin_addr = *address;

    conn->socketFd = socket(AF_INET, SOCK_STREAM, 0);
    if (conn->socketFd < 0) {
        int failure = errno;
        mpdSetError(conn, MpdErrSocket, "problems creating socket");
        conn->systemError = failure;
        return -1;
    }
    if (mpdConnectNonBlocking(conn, (const struct sockaddr *)&socketAddress,
                              sizeof socketAddress) != 0) {
        setConnectError(conn, host, port, errno);
        return -1;
    }
    return 0;
}

int mpdConnectNonBlocking(MpdConnection *conn, const struct sockaddr *address,
                          socklen_t addressLength)
{
    // The socket stays non-blocking for good, so that every wait is bounded.
    int flags = fcntl(conn->socketFd, F_GETFL, 0);
    if (flags < 0 || fcntl(conn->socketFd, F_SETFL, flags | O_NONBLOCK) < 0)
        return -1;
    // Completion or refusal shows up later, in the wait for the greeting.
    if (connect(conn->socketFd, address, addressLength) == 0 || errno == EINPROGRESS)
        return 0;
    return -1;
}

int mpdReceiveGreeting(MpdConnection *conn, const char *host, int port)
{
    // A greeting that fills the whole buffer leaves no room: the receive then gives nothing
    // and the open fails as for a stream without a greeting.
    ssize_t got = recv(conn->socketFd, conn->readBuffer + conn->bufferFill,
                       (size_t)(MpdBufferSize - conn->bufferFill), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    if (got <= 0) {
        // errno tells only of a failed receive; after an end of stream, or with no room
        // left, it still holds an earlier call's error (the connect's "in progress").
        int failure = got < 0 ? errno : 0;
        const char *cause = failure != 0 ? strerror(failure)
                            : conn->bufferFill >= MpdBufferSize
                                ? "the greeting is too long"
                                : "the server closed the connection";
        mpdSetError(conn, MpdErrNoGreeting,
                    "problems getting a response from \"%s\" on port %i : %s", host, port, cause);
        conn->systemError = failure;
        return -1;
    }
    conn->bufferFill += (int)got;
    conn->readBuffer[conn->bufferFill] = '\0';

    MpdReader reader;
    mpdReaderOver(&reader, conn->readBuffer, MpdBufferSize, (size_t)conn->bufferStart,
                  (size_t)conn->bufferFill);
    size_t length;
    const char *found = mpdReaderNextLine(&reader, &length);
    if (found == nullptr)
        return 0;

    // The bytes after the greeting belong to the first answer; they move to the front.
    char *line = (char *)malloc(length + 1);
    memcpy(line, found, length + 1);
    int rest = conn->bufferFill - (int)reader.start;
    memmove(conn->readBuffer, conn->readBuffer + reader.start, (size_t)rest);
    conn->bufferFill = rest;
    conn->bufferStart = 0;
    conn->readBuffer[rest] = '\0';

    int accepted = mpdParseGreeting(conn, host, port, line) == 0;
    free(line);
    if (!accepted)
        return -1;
    conn->responseDone = 1;
    return 1;
}

void mpdGreetingTimedOut(MpdConnection *conn, const char *host, int port)
{
    mpdSetError(conn, MpdErrNoGreeting,
                "timeout in attempting to get a response from \"%s\" on port %i", host, port);
}

void mpdGreetingWaitFailed(MpdConnection *conn, const char *host, int port, int systemError)
{
    setConnectError(conn, host, port, systemError);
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
