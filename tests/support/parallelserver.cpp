// The fake server of many connections: an accepting thread, and a thread per connection.
#include "tests/support/parallelserver.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/fakeserver.h"
#include "tests/support/loopback.h"

// One accepted connection. The serving thread keeps a raw pointer to it, so it lives behind a
// unique_ptr, whose target stays put when the vector grows.
struct ParallelServer::Client {
    int fd = -1;
    int number = 0;
    std::thread thread;
};

ParallelServer::ParallelServer(Handler handler, std::string greeting, int port)
    : handler(std::move(handler)), greeting(std::move(greeting))
{
    // On failure listenPort keeps its 0, which is how callers of port() recognise it.
    listenFd = listenOnLoopback(port, 16, &listenPort);
}

ParallelServer::~ParallelServer()
{
    // Set before the joins, since the accepting and serving loops end on this flag.
    stopping = true;
    if (acceptor.joinable())
        acceptor.join();
    // No client is added once the acceptor has ended.
    for (auto &client : clients) {
        if (client->thread.joinable())
            client->thread.join();
        // Still open only if serve() returned early because the greeting could not be sent.
        if (client->fd >= 0)
            close(client->fd);
    }
    if (listenFd >= 0)
        close(listenFd);
}

void ParallelServer::start()
{
    acceptor = std::thread([this] { acceptLoop(); });
}

// `taken` holds how many lines were handed out already: with 5 received and 3 taken, this returns
// the last 2 and stores 5. Nothing is erased, so lines() still returns all 5. An unknown
// connection yields an empty list.
std::vector<std::string> ParallelServer::take(int connection)
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::vector<std::string> &all = received[connection];
    size_t &from = taken[connection];
    std::vector<std::string> fresh(all.begin() + (long)from, all.end());
    from = all.size();
    return fresh;
}

std::vector<std::string> ParallelServer::lines(int connection) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = received.find(connection);
    return found == received.end() ? std::vector<std::string>() : found->second;
}

void ParallelServer::acceptLoop()
{
    for (int fd; (fd = acceptUntil(listenFd, stopping)) >= 0;) {
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->number = ++accepted;
        Client *served = client.get();
        {
            std::lock_guard<std::mutex> lock(mutex);
            clients.push_back(std::move(client));
        }
        served->thread = std::thread([this, served] { serve(served); });
    }
}

void ParallelServer::serve(Client *client)
{
    if (!sendUntil(client->fd, greeting, stopping))
        return;
    std::string pending;
    char buffer[65536];
    // Buffered lines are answered before more is read. If "status\nstats\npl" arrives at once, two
    // lines are handled in turn and "pl" waits for its line feed.
    while (!stopping) {
        const size_t end = pending.find('\n');
        if (end == std::string::npos) {
            pollfd wait{client->fd, POLLIN, 0};
            if (poll(&wait, 1, 20) <= 0)
                continue;
            const ssize_t got = recv(client->fd, buffer, sizeof buffer, 0);
            // Closed by the client or failed; an unfinished line in `pending` is dropped
            // unrecorded.
            if (got <= 0)
                break;
            pending.append(buffer, (size_t)got);
            continue;
        }
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        {
            std::lock_guard<std::mutex> lock(mutex);
            received[client->number].push_back(line);
        }
        // The line is recorded before the handler runs, so a test that has seen the reply finds it
        // in lines(). The mutex is free by now, so a slow handler does not hold up other
        // connections.
        const std::string reply = handler(client->number, line);
        if (reply == FakeServer::closeReply || !sendUntil(client->fd, reply, stopping))
            break;
    }
    // The descriptor is closed here, so the client sees the end at once; the destructor
    // only joins.
    std::lock_guard<std::mutex> lock(mutex);
    close(client->fd);
    client->fd = -1;
}
