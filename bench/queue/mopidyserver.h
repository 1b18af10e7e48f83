// The real server for the queue benchmark: mopidy started through DemoServer, a plain
// blocking client for setting it up, and queues of any length made from its twelve songs.
#ifndef KORVO_BENCH_QUEUE_MOPIDYSERVER_H
#define KORVO_BENCH_QUEUE_MOPIDYSERVER_H

#include <string>
#include <vector>

#include "tests/support/demoserver.h"

class MopidyServer
{
public:
    MopidyServer() = default;
    ~MopidyServer();
    MopidyServer(const MopidyServer &) = delete;
    MopidyServer &operator=(const MopidyServer &) = delete;

    // Starts the server and connects the set-up client; false with the reason in `why`.
    bool start(std::string *why);
    int port() const { return server.port(); }

    // Sends one command line (or a whole command list) and reads its answer to the end,
    // "OK" or "ACK" line included; "" when the connection failed.
    std::string ask(const std::string &command);
    // The value of the answer's first `key` line, "" without one.
    static std::string value(const std::string &answer, const std::string &key);

    // Makes the queue exactly `length` songs long, the library's songs over and over; false
    // with the reason in `why`.
    bool fillQueue(int length, std::string *why);

private:
    bool readLine(std::string *line, int timeoutMs);

    DemoServer server;
    int socketFd = -1;
    std::string pending;
};

#endif
