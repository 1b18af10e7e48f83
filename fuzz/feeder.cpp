// The feeder's thread: accept if asked to, write the pieces one by one, then end or hold.
#include "fuzz/feeder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

Feeder::Feeder(std::vector<std::string> pieces, bool closeAtEnd)
    : pieces(std::move(pieces)), closeAtEnd(closeAtEnd)
{
}

Feeder::~Feeder()
{
    stop();
    if (serverFd >= 0)
        close(serverFd);
}

void Feeder::start()
{
    worker = std::thread([this] { run(); });
}

void Feeder::stop()
{
    stopping = true;
    if (worker.joinable())
        worker.join();
}

static int localPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, (sockaddr *)&address, &length) != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// The client connected from some port; its descriptor is the one bound to that port.
bool Feeder::acceptClient()
{
    while (!stopping) {
        pollfd wait{pendingListenFd, POLLIN, 0};
        if (poll(&wait, 1, 5) <= 0)
            continue;
        serverFd = accept(pendingListenFd, nullptr, nullptr);
        if (serverFd < 0)
            continue;
        int on = 1;
        // Small pieces must not wait for an acknowledgement before they leave.
        setsockopt(serverFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        getpeername(serverFd, (sockaddr *)&peer, &length);
        int port = ntohs(peer.sin_port);
        for (int fd = 0; fd < 1024; fd++) {
            if (fd != serverFd && fd != pendingListenFd && localPort(fd) == port) {
                clientFd = fd;
                return true;
            }
        }
        return false;
    }
    return false;
}

void Feeder::discardIncoming()
{
    char scratch[4096];
    while (recv(serverFd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
    }
}

bool Feeder::writePiece(const std::string &piece)
{
    size_t sent = 0;
    while (sent < piece.size() && !stopping) {
        ssize_t n =
            send(serverFd, piece.data() + sent, piece.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += (size_t)n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        discardIncoming();
        sched_yield();
    }
    return sent == piece.size();
}

// The client has taken the piece once its end holds nothing unread.
bool Feeder::waitUntilRead()
{
    while (!stopping) {
        int unread = 0;
        if (ioctl(clientFd, FIONREAD, &unread) != 0)
            return false;
        if (unread == 0)
            return true;
        discardIncoming();
        sched_yield();
    }
    return false;
}

void Feeder::run()
{
    if (pendingListenFd >= 0 && !acceptClient())
        return;
    for (const std::string &piece : pieces) {
        if (!writePiece(piece) || !waitUntilRead())
            break;
    }
    if (closeAtEnd && !stopping)
        shutdown(serverFd, SHUT_WR);
    while (!stopping) {
        discardIncoming();
        pollfd wait{serverFd, POLLIN, 0};
        poll(&wait, 1, 1);
    }
}
