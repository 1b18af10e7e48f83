// A fake MPD server on loopback that serves every connection at once, for tests where the
// client holds more than one (the session's main and side connections).
#ifndef KORVO_TESTS_PARALLELSERVER_H
#define KORVO_TESTS_PARALLELSERVER_H

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Listens on 127.0.0.1 as soon as it is constructed; start() begins accepting. Each accepted
// connection is greeted and served on a thread of its own: every line received (without its
// line feed) goes to the handler with the connection's number, counted from 1 in the order
// of accepting, and the handler's reply is sent back. A reply of FakeServer::closeReply
// closes that connection. Every line is recorded per connection.
class ParallelServer
{
public:
    using Handler = std::function<std::string(int connection, const std::string &line)>;

    explicit ParallelServer(Handler handler, std::string greeting = "OK MPD 0.23.0\n",
                            int port = 0);
    ~ParallelServer();
    ParallelServer(const ParallelServer &) = delete;
    ParallelServer &operator=(const ParallelServer &) = delete;

    int port() const { return listenPort; }
    void start();

    // Connections accepted so far.
    int connections() const { return accepted.load(); }
    // The lines received on the connection since the last take() of it, which forgets them.
    std::vector<std::string> take(int connection);
    // Every line received on the connection so far.
    std::vector<std::string> lines(int connection) const;

private:
    struct Client;
    void acceptLoop();
    void serve(Client *client);

    Handler handler;
    std::string greeting;
    int listenFd = -1;
    int listenPort = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Client>> clients;
    std::map<int, std::vector<std::string>> received;
    std::map<int, size_t> taken;
};

#endif
