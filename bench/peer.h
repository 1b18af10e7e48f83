// A loopback MPD peer for the benchmarks that answers command lines as fast as it can send.
#ifndef KORVO_BENCH_PEER_H
#define KORVO_BENCH_PEER_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Listens on 127.0.0.1 at an ephemeral port. Every accepted connection is greeted and then
// served on a thread of its own: each received line is answered from the table, a line
// without an entry with "OK". Answers are shared, not copied, so that serving a 26 MB
// answer costs the peer nothing but the sending.
class BenchPeer
{
public:
    BenchPeer();
    ~BenchPeer();
    BenchPeer(const BenchPeer &) = delete;
    BenchPeer &operator=(const BenchPeer &) = delete;

    int port() const { return listenPort; }
    void setAnswer(const std::string &line, std::string reply);
    // How many times `line` has been received so far, over every connection.
    int received(const std::string &line);
    // Answers the windowed reads of the synthetic playlist of `songs` entries
    // ("playlistinfo \"START:END\""), as a server does for a client that reads a big queue
    // in parts.
    void serveWindows(int songs);
    // Songs sent in windows so far, over every connection.
    long windowSongsSent();

private:
    void acceptLoop();
    void serve(int fd);
    std::shared_ptr<const std::string> answerFor(const std::string &line);

    int listenFd = -1;
    int listenPort = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const std::string>> table;
    std::map<std::string, int> counts;
    int windowedSongs = 0;
    long windowSongs = 0;
    std::vector<int> clients;
    std::vector<std::thread> workers;
    std::thread acceptor;
};

// A plain blocking loopback socket connected to `port`, past the greeting line; -1 on
// failure. The reading floor uses it.
int benchConnectRaw(int port);

#endif
