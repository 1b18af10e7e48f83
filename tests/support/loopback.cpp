/*
 * Opens, accepts and writes loopback TCP sockets, giving each returned descriptor to the caller to
 * close. The two waiting loops share one pattern: poll for at most 20 ms, then read the caller's
 * flag again, so a serving thread can be joined soon after the flag is set.
 */
#include "tests/support/loopback.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((uint16_t)port);
    return address;
}

} // namespace

int listenOnLoopback(int port, int backlog, int *boundPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopbackAddress(port);
    socklen_t length = sizeof address;
    // getsockname overwrites `address` with the bound one, so for port 0 the kernel's choice is
    // what gets reported.
    if (bind(fd, (sockaddr *)&address, sizeof address) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, (sockaddr *)&address, &length) != 0) {
        close(fd);
        return -1;
    }
    *boundPort = ntohs(address.sin_port);
    return fd;
}

int acceptUntil(int listenFd, const std::atomic<bool> &stopping)
{
    while (!stopping) {
        pollfd wait{listenFd, POLLIN, 0};
        // A timeout (0) and a poll error (negative) both lead back to the flag.
        if (poll(&wait, 1, 20) <= 0)
            continue;
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

bool sendUntil(int fd, const std::string &bytes, const std::atomic<bool> &stopping)
{
    size_t sent = 0;
    while (sent < bytes.size() && !stopping) {
        pollfd wait{fd, POLLOUT, 0};
        if (poll(&wait, 1, 20) <= 0)
            continue;
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the process. A short write is resumed: if 4 of 10 bytes go out, the next call sends
        // 6 from offset 4.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        sent += (size_t)n;
    }
    return sent == bytes.size();
}

int connectToLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = loopbackAddress(port);
    if (connect(fd, (const sockaddr *)&address, sizeof address) != 0) {
        // close() may change errno, which the caller reads for connect's reason.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
