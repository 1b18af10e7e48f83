// The feeder's thread: accept if asked to, write the pieces one by one, then end or hold.
#include "fuzz/feeder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The one thread that runs every feeder, one at a time. It is never joined: it waits for
// the next feeder until the process ends.
struct FeedingThread {
    std::mutex mutex;
    std::condition_variable changed;
    Feeder *current = nullptr;
    bool released = true;

    static FeedingThread &get()
    {
        static FeedingThread *shared = [] {
            FeedingThread *made = new FeedingThread;
            std::thread([made] { made->loop(); }).detach();
            return made;
        }();
        return *shared;
    }

    void loop()
    {
        for (;;) {
            Feeder *feeder;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return current != nullptr && !released; });
                feeder = current;
            }
            feeder->run();
            // Once its pieces are out the feeder has nothing left to do; the client's
            // commands wait unread in the socket, which has room enough for them.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [feeder] { return feeder->stopping.load(); });
            current = nullptr;
            released = true;
            changed.notify_all();
        }
    }
};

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
    FeedingThread &thread = FeedingThread::get();
    std::lock_guard<std::mutex> lock(thread.mutex);
    thread.current = this;
    thread.released = false;
    started = true;
    thread.changed.notify_all();
}

void Feeder::stop()
{
    if (!started)
        return;
    FeedingThread &thread = FeedingThread::get();
    std::unique_lock<std::mutex> lock(thread.mutex);
    stopping = true;
    thread.changed.notify_all();
    thread.changed.wait(lock, [&thread] { return thread.released; });
    started = false;
}

static int localPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, (sockaddr *)&address, &length) != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// The client connected from some port; its descriptor is the one bound to that port. A
// connection whose client has already gone (left over from an input whose open gave up
// before it was accepted) matches no descriptor and is dropped.
bool Feeder::acceptClient()
{
    while (!stopping) {
        pollfd wait{pendingListenFd, POLLIN, 0};
        if (poll(&wait, 1, 5) <= 0)
            continue;
        int accepted = accept(pendingListenFd, nullptr, nullptr);
        if (accepted < 0)
            continue;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        getpeername(accepted, (sockaddr *)&peer, &length);
        int port = ntohs(peer.sin_port);
        for (int fd = 0; fd < 1024; fd++) {
            if (fd != accepted && fd != pendingListenFd && localPort(fd) == port) {
                int on = 1;
                // Small pieces must not wait for an acknowledgement before they leave.
                setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                serverFd = accepted;
                clientFd = fd;
                return true;
            }
        }
        close(accepted);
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
}
