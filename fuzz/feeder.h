// Plays a server's bytes into a socket piece by piece, each piece only once the last is read.
#ifndef KORVO_FUZZ_FEEDER_H
#define KORVO_FUZZ_FEEDER_H

#include <atomic>
#include <string>
#include <vector>

// The feeder writes one piece, then waits until the client's end of the socket holds no
// unread byte before it writes the next, so that every receive of the client sees the
// piece boundaries the input chose (and never more than one piece). After the last piece
// it either shuts its side for writing (the client then reads the end of the stream) or
// keeps the connection open (the client's wait then runs out). The writing runs on one
// thread shared by every feeder of the process, so that an input costs no thread start.
class Feeder
{
public:
    Feeder(std::vector<std::string> pieces, bool closeAtEnd);
    // Stops the feeding and closes the feeder's end.
    ~Feeder();
    Feeder(const Feeder &) = delete;
    Feeder &operator=(const Feeder &) = delete;

    // Feeds a socket pair: the feeder's own end and the client's end.
    void usePair(int ownFd, int peerFd)
    {
        serverFd = ownFd;
        clientFd = peerFd;
    }
    // Accepts the client on `listenFd` first and finds the client's end among this
    // process's descriptors by its local port.
    void acceptFrom(int listenFd) { pendingListenFd = listenFd; }

    // Hands the feeding to the shared thread.
    void start();
    // Ends the feeding and waits until the thread has let go of this feeder; safe to call
    // twice. The client's descriptor must stay open until then.
    void stop();

private:
    friend struct FeedingThread;
    void run();
    bool acceptClient();
    bool writePiece(const std::string &piece);
    bool waitUntilRead();
    void discardIncoming();

    int serverFd = -1;
    int clientFd = -1;
    int pendingListenFd = -1;
    std::vector<std::string> pieces;
    bool closeAtEnd;
    bool started = false;
    std::atomic<bool> stopping{false};
};

#endif
