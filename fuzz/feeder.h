// Plays a server's bytes into a socket piece by piece, each piece only once the last is read.
#ifndef KORVO_FUZZ_FEEDER_H
#define KORVO_FUZZ_FEEDER_H

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The feeder's thread writes one piece, then waits until the client's end of the socket
// holds no unread byte before it writes the next, so that every receive of the client
// sees the piece boundaries the input chose (and never more than one piece). Whatever
// the client writes is read and thrown away, so that its commands never fill the socket.
// After the last piece the feeder either shuts its side for writing (the client then
// reads the end of the stream) or keeps the connection open (the client's wait then
// runs out).
class Feeder
{
public:
    Feeder(std::vector<std::string> pieces, bool closeAtEnd);
    ~Feeder();
    Feeder(const Feeder &) = delete;
    Feeder &operator=(const Feeder &) = delete;

    // Feeds a socket pair: the feeder's end (which it closes when destroyed) and the
    // client's end.
    void usePair(int ownFd, int peerFd)
    {
        serverFd = ownFd;
        clientFd = peerFd;
    }
    // Accepts the client on `listenFd` first and finds the client's end among this
    // process's descriptors by its local port.
    void acceptFrom(int listenFd) { pendingListenFd = listenFd; }

    void start();
    // Stops the thread and waits for it; safe to call twice.
    void stop();

private:
    void run();
    bool acceptClient();
    bool writePiece(const std::string &piece);
    bool waitUntilRead();
    void discardIncoming();

    int serverFd = -1;
    std::atomic<int> clientFd{-1};
    int pendingListenFd = -1;
    std::vector<std::string> pieces;
    bool closeAtEnd;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

#endif
