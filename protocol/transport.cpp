// The transport: select-bounded waits, receiving into the buffer, sending command lines.
#include "protocol/transport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/select.h>
#include <sys/socket.h>

int mpdWaitForSocket(int fd, bool forWriting, struct timeval *timeout)
{
    if (fd < 0 || fd >= FD_SETSIZE) {
        errno = EBADF;
        return -1;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    int ready =
        select(fd + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, timeout);
    if (ready > 0 && !FD_ISSET(fd, &set))
        return 0;
    return ready;
}

// Takes what has arrived, or tells that nothing has (MpdTransportAgain).
static int mpdReceiveArrived(MpdConnection *conn, int room)
{
    ssize_t got =
        recv(conn->socketFd, conn->readBuffer + conn->bufferFill, (size_t)room, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return MpdTransportAgain;
    if (got <= 0) {
        conn->systemError = got < 0 ? errno : 0;
        return MpdTransportFailed;
    }
    conn->bufferFill += (int)got;
    conn->readBuffer[conn->bufferFill] = '\0';
    return MpdTransportDone;
}

int mpdReceive(MpdConnection *conn, int room)
{
    // Bytes that have arrived already need no wait: a long answer is read without a select
    // for every receive. What the wait would have reported (the bytes, the end of the
    // stream, a failure) the receive reports the same way. A descriptor that select cannot
    // watch goes to the wait, which fails.
    if (conn->socketFd >= 0 && conn->socketFd < FD_SETSIZE) {
        int arrived = mpdReceiveArrived(conn, room);
        if (arrived != MpdTransportAgain)
            return arrived;
    }
    // Every wait for response data gets the whole time-out.
    struct timeval timeout = conn->ioTimeout;
    int ready = mpdWaitForSocket(conn->socketFd, false, &timeout);
    if (ready <= 0) {
        conn->systemError = ready < 0 ? errno : 0;
        return MpdTransportTimeout;
    }
    return mpdReceiveArrived(conn, room);
}

int mpdSendLine(MpdConnection *conn, const char *line)
{
    // One time value for the whole line: select takes off what each wait used.
    struct timeval timeout = conn->ioTimeout;
    size_t length = strlen(line);
    size_t sent = 0;
    while (sent < length) {
        int ready = mpdWaitForSocket(conn->socketFd, true, &timeout);
        if (ready <= 0) {
            // A wait that runs out leaves errno as an earlier call set it; the text printed
            // is then that of the time-out itself, and of the failure when the wait failed.
            conn->systemError = ready < 0 ? errno : 0;
            if (ready == 0)
                errno = ETIMEDOUT;
            perror("");
            return MpdTransportTimeout;
        }
        // MSG_NOSIGNAL: a server that has gone away is an error to report, not SIGPIPE.
        ssize_t n = send(conn->socketFd, line + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += (size_t)n;
            continue;
        }
        if (errno == EINTR || errno == EAGAIN)
            continue;
        conn->systemError = errno;
        return MpdTransportFailed;
    }
    return MpdTransportDone;
}
