/*
 * Runs a real server and talks to it over one blocking socket, a command at a time, to prepare
 * queues for the benchmark. start() has to succeed first, as it opens the socket and takes the
 * greeting off the stream. Received bytes collect in pending, readLine() cuts lines from it, and
 * ask() joins them up to the line that ends the answer. fillQueue() lends ask() to a shared helper
 * as its way to send commands.
 */
#include "bench/queue/mopidyserver.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/loopback.h"
#include "tests/support/mopidyqueue.h"

MopidyServer::~MopidyServer()
{
    if (socketFd >= 0)
        close(socketFd);
}

bool MopidyServer::start(std::string *why)
{
    if (!server.start(why))
        return false;
    socketFd = connectToLoopback(server.port());
    std::string greeting;
    // A negative descriptor ends the test before readLine() could use it. After a bad greeting the
    // socket stays open until the destructor closes it.
    if (socketFd < 0 || !readLine(&greeting, 10000) || greeting.compare(0, 7, "OK MPD ") != 0) {
        *why = "no greeting from the server";
        return false;
    }
    return true;
}

bool MopidyServer::readLine(std::string *line, int timeoutMs)
{
    // One deadline for the whole line, so bytes trickling in do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered text is looked at before the clock or the socket, since one recv() often brings
        // many lines.
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            *line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                             deadline - std::chrono::steady_clock::now())
                             .count();
        struct pollfd p = {socketFd, POLLIN, 0};
        // The time left is tested first because poll() takes a negative timeout as no limit.
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return false;
        char buffer[65536];
        ssize_t got = recv(socketFd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, (size_t)got);
    }
}

std::string MopidyServer::ask(const std::string &command)
{
    const std::string line = command + "\n";
    if (send(socketFd, line.data(), line.size(), MSG_NOSIGNAL) != (ssize_t)line.size())
        return std::string();
    std::string answer;
    std::string got;
    // Loading a long stored playlist takes mopidy many seconds.
    while (readLine(&got, 120000)) {
        // readLine() drops the newline, so it is put back; a plain success is then exactly "OK\n".
        // An ACK answer is returned as text too, and the caller has to tell it apart.
        answer += got + "\n";
        if (got == "OK" || got.compare(0, 4, "ACK ") == 0)
            return answer;
    }
    return std::string();
}

std::string MopidyServer::value(const std::string &answer, const std::string &key)
{
    // The colon is part of the match, so "playlist" does not hit "playlistlength: 5", and only
    // line starts are compared, so "Id" is not found inside another key.
    const std::string prefix = key + ": ";
    for (size_t start = 0; start < answer.size();) {
        size_t end = answer.find('\n', start);
        if (end == std::string::npos)
            end = answer.size();
        if (answer.compare(start, prefix.size(), prefix) == 0)
            return answer.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return std::string();
}

bool MopidyServer::fillQueue(int length, std::string *why)
{
    return fillMopidyQueue(
        [this](const std::string &command, const std::string &key,
               std::vector<std::string> *values) {
            // The helper passes a null `values` when it wants no data back; otherwise every line
            // with `key` adds one value, in answer order.
            const std::string answer = ask(command);
            if (values != nullptr) {
                const std::string prefix = key + ": ";
                for (size_t start = 0; start < answer.size();) {
                    size_t end = answer.find('\n', start);
                    if (end == std::string::npos)
                        break;
                    if (answer.compare(start, prefix.size(), prefix) == 0)
                        values->push_back(
                            answer.substr(start + prefix.size(), end - start - prefix.size()));
                    start = end + 1;
                }
            }
            // Both an ACK and the empty string of a failed connection count as failure; the size
            // test keeps the subtraction from wrapping around.
            return answer.size() >= 3 && answer.compare(answer.size() - 3, 3, "OK\n") == 0;
        },
        length, why);
}
