// The benchmark peer: one accepting thread and one blocking sender thread per connection.
#include "bench/peer.h"

#include "bench/playlistdata.h"

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/loopback.h"

namespace
{

// An array rather than a pointer, so that sizeof gives its length; serve() takes off the
// terminating null.
const char greeting[] = "OK MPD 0.13.0\n";

// Repeats send() until all `size` bytes are taken, since one call may accept only part of a big
// answer. MSG_NOSIGNAL turns a connection closed by the client into an error return here, where
// SIGPIPE would end the whole benchmark.
bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= (size_t)sent;
    }
    return true;
}

} // namespace

BenchPeer::BenchPeer()
{
    listenFd = listenOnLoopback(0, 16, &listenPort);
    acceptor = std::thread([this] { acceptLoop(); });
}

BenchPeer::~BenchPeer()
{
    // The acceptor goes first: once it is joined, clients and workers can no longer grow, so both
    // can be walked below without the lock. Joining the workers under the lock would deadlock with
    // one waiting for it in answerFor().
    stopping = true;
    acceptor.join();
    {
        // Shutting the clients down wakes their threads out of recv and send.
        std::lock_guard<std::mutex> lock(mutex);
        for (int fd : clients)
            shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &worker : workers)
        worker.join();
    // serve() leaves its descriptor open when it returns. Closing only after the joins keeps the
    // number from being reused while a worker still holds it.
    for (int fd : clients)
        close(fd);
    close(listenFd);
}

void BenchPeer::setAnswer(const std::string &line, std::string reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    table[line] = std::make_shared<const std::string>(std::move(reply));
}

// A line is counted before its reply is sent, so received() can rise while the answer is still on
// its way. The table comes before the windows, and anything else gets the plain OK.
std::shared_ptr<const std::string> BenchPeer::answerFor(const std::string &line)
{
    static const auto ok = std::make_shared<const std::string>("OK\n");
    std::lock_guard<std::mutex> lock(mutex);
    counts[line]++;
    auto found = table.find(line);
    if (found != table.end())
        return found->second;
    std::string window;
    if (windowedSongs > 0 && benchWindowAnswer(line, windowedSongs, &window)) {
        // Each song's lines begin with its "file".
        for (size_t at = window.find("file: "); at != std::string::npos;
             at = window.find("\nfile: ", at + 1))
            windowSongs++;
        return std::make_shared<const std::string>(std::move(window));
    }
    return ok;
}

void BenchPeer::serveWindows(int songs)
{
    std::lock_guard<std::mutex> lock(mutex);
    windowedSongs = songs;
}

long BenchPeer::windowSongsSent()
{
    std::lock_guard<std::mutex> lock(mutex);
    return windowSongs;
}

int BenchPeer::received(const std::string &line)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = counts.find(line);
    return found == counts.end() ? 0 : found->second;
}

void BenchPeer::acceptLoop()
{
    for (int fd; (fd = acceptUntil(listenFd, stopping)) >= 0;) {
        // The lock covers both vectors, and the new worker touches neither of them.
        std::lock_guard<std::mutex> lock(mutex);
        clients.push_back(fd);
        workers.emplace_back([this, fd] { serve(fd); });
    }
}

void BenchPeer::serve(int fd)
{
    // Answers are single writes of one command's reply, so Nagle's delay would only add
    // latency to the small ones.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!sendAll(fd, greeting, sizeof greeting - 1))
        return;
    // Holds what has arrived of an unfinished line. If "status\ncurr" comes in, "status" is
    // answered and "curr" waits for the next recv().
    std::string pending;
    char buffer[4096];
    while (!stopping) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        pending.append(buffer, (size_t)got);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            // The newline is cut off, so table keys are written without one. Holding the pointer
            // keeps the text alive during the unlocked send, even if setAnswer() replaces the
            // entry.
            std::shared_ptr<const std::string> reply = answerFor(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (!sendAll(fd, reply->data(), reply->size()))
                return;
        }
    }
}

int benchConnectRaw(int port)
{
    const int fd = connectToLoopback(port);
    if (fd < 0)
        return -1;
    // Reading byte by byte stops exactly after the greeting's newline, so no byte of a later
    // answer is swallowed.
    char c = 0;
    while (c != '\n')
        if (recv(fd, &c, 1, 0) != 1) {
            close(fd);
            return -1;
        }
    return fd;
}
