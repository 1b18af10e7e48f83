// A scripted fake MPD server on loopback, for tests that need a peer.
#ifndef KORVO_TESTS_FAKESERVER_H
#define KORVO_TESTS_FAKESERVER_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The server listens on 127.0.0.1 at an ephemeral port as soon as it is constructed and
// runs its script on a thread of its own once start() is called. Steps run in order on the
// connection that the first step accepts; nextConnection() accepts the next one. Every byte
// received is recorded, so that tests can assert the exact wire lines.
//
// Example:
//     FakeServer server;
//     server.greet().answer("status\n", "state: play\nOK\n").hold();
//     server.start();
//     MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
class FakeServer
{
public:
    // A serve() handler answers one received line (without its line feed) with the bytes
    // to send back. Returning FakeServer::closeReply closes the connection instead.
    using Handler = std::function<std::string(const std::string &line)>;
    static const std::string closeReply;

    // Listens on the given loopback port, or on an ephemeral one when it is 0.
    explicit FakeServer(int port = 0);
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    int port() const { return listenPort; }

    // Script steps.
    FakeServer &greet(const std::string &greeting = "OK MPD 0.13.0\n");
    FakeServer &send(const std::string &bytes);
    FakeServer &sendInPieces(const std::string &bytes, size_t pieceSize, int pauseMs = 20);
    FakeServer &pause(int ms);
    // Reads until `line` (line feed included) has arrived; a different text is an error.
    FakeServer &expect(const std::string &line);
    // expect(line), then send(reply).
    FakeServer &answer(const std::string &line, const std::string &reply);
    // expect(line), pause(ms), send(reply).
    FakeServer &answerLate(const std::string &line, int ms, const std::string &reply);
    FakeServer &closeConnection();
    // Keeps the connection open, reading and recording, until the client closes it or
    // the server is destroyed. A script without it closes the connection at its end.
    FakeServer &hold();
    // Keeps the connection open without ever reading again, until the server is destroyed.
    FakeServer &stopReading();
    // Answers every line with the handler until the client closes the connection.
    FakeServer &serve(Handler handler);
    // Answers every line from the answer table (see setAnswer) until the client closes.
    FakeServer &serveTable();
    // Ends the current connection (closing it) and accepts the next one.
    FakeServer &nextConnection();

    // Not a step: from start() on, every connection that comes while the script's own is
    // open is a side connection, served at the same time on a thread of its own. It is
    // greeted, and each line is answered by the handler, or from the answer table when there
    // is none (the handler runs on the side connection's thread). Its bytes are recorded
    // apart from the script's connection, whose received() and connections() stay its own.
    FakeServer &serveSideConnections(Handler handler = Handler(),
                                     const std::string &greeting = "OK MPD 0.13.0\n");

    // Change notices on side connections, as a server that keeps its clients in step
    // sends them: "idle SUBSYSTEM..." waits until announce() names one of its subsystems
    // (or one named since the connection's last wait, as a server keeps what changed
    // meanwhile) and answers "changed: SUBSYSTEM" lines and "OK"; "noidle" ends a wait with
    // "OK" and gets no answer when nothing waits; any other line during a wait closes the
    // connection and counts in idleBreaches(), as Mopidy closes it. Safe from any thread.
    void announce(const std::string &subsystem);
    // Answers every "idle" line with this reply instead (a server that refuses to wait), or
    // closes the connection for closeReply; an empty reply waits again.
    void setIdleReply(const std::string &reply);
    // Side connections that waited, and those waiting now.
    int idleWaits() const { return waitsSeen.load(); }
    int idlersNow() const { return idling.load(); }
    // Lines that came during a wait other than "noidle".
    int idleBreaches() const { return breaches.load(); }

    void start();
    // Waits until the script has run to its end; false if it has not within the time.
    bool waitFinished(int timeoutMs = 5000);

    // The answer table of serveTable(): the reply to a command line (without its line
    // feed). A command with no entry gets "OK\n". Safe to call while the script runs.
    void setAnswer(const std::string &line, const std::string &reply);

    // Everything received so far, over every connection.
    std::string received() const;
    // The received bytes cut into lines (line feeds removed; an unfinished tail is kept).
    std::vector<std::string> receivedLines() const;
    // Forgets what was received so far.
    void clearReceived();
    // Expectations that failed, in order, as readable texts.
    std::vector<std::string> errors() const;
    // Connections accepted so far by the script.
    int connections() const { return accepted.load(); }
    // Every connection that has reached the server so far: the accepted ones, the side
    // connections, and one still waiting to be accepted, if any. What a test waits on to
    // see whether a client connected at all.
    int arrivals() const;
    // Waits until arrivals() reaches `count`; false if it has not within the time.
    bool waitForArrivals(int count, int timeoutMs = 5000) const;

    // Side connections accepted so far, and those of them that the client has not closed.
    int sideConnections() const { return sideAccepted.load(); }
    int openSideConnections() const { return sideOpen.load(); }
    // The bytes received on side connections, cut into lines, in the order they came.
    std::vector<std::string> sideReceivedLines() const;
    // Waits until no side connection is open; false if one still is after the time.
    bool waitSidesClosed(int timeoutMs = 5000) const;

    // A loopback port on which nothing listens, for refused connections.
    static int unusedPort();

private:
    struct Step;
    void run();
    bool acceptConnection();
    void closeClient();
    bool readSome(int waitMs);
    void record(const char *data, size_t size);
    bool sendAll(const std::string &bytes);
    void acceptSides();
    void serveSide(int fd);
    std::string replyFromTable(const std::string &line);
    bool takeLine(std::string &line, bool &closed);
    void fail(const std::string &what);

    int listenFd = -1;
    int clientFd = -1;
    int listenPort = 0;
    std::vector<Step> *steps;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<bool> done{false};
    std::atomic<int> accepted{0};
    std::string pending; // received bytes not yet consumed by expect/serve
    mutable std::mutex mutex;
    std::condition_variable doneSignal;
    std::string allReceived;
    std::vector<std::string> failures;
    std::map<std::string, std::string> table;

    // Side connections: one thread accepts every connection and hands the script the one
    // it waits for; the others are served each on a thread of its own.
    bool sideMode = false;
    Handler sideHandler;
    std::string sideGreeting;
    std::thread acceptor;
    std::vector<std::thread> sideWorkers;
    bool mainConnected = false;
    int handedFd = -1;
    std::condition_variable handedSignal;
    std::atomic<int> sideAccepted{0};
    std::atomic<int> sideOpen{0};
    std::string sideReceived;
    // Every subsystem announced, in order; each side connection keeps how many it has seen.
    std::vector<std::string> announced;
    std::string idleReply;
    std::atomic<int> waitsSeen{0};
    std::atomic<int> idling{0};
    std::atomic<int> breaches{0};
};

#endif
