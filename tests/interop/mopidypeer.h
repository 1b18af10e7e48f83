// A throwaway mopidy server for one test program, and a plain-socket view of its state.
#ifndef KORVO_TESTS_INTEROP_MOPIDYPEER_H
#define KORVO_TESTS_INTEROP_MOPIDYPEER_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/demoserver.h"

// One answer of the server as the test reads it on its own socket, independent of the
// protocol client under test: the key/value lines, and how the answer ended.
struct PeerAnswer {
    bool ok = false;     // ended with "OK"
    std::string ack;     // the ACK line when the server refused the command
    std::string failure; // why no complete answer arrived (connection, time-out)
    std::vector<std::pair<std::string, std::string>> pairs;

    // The first value of the key, or "" when the answer has none.
    std::string value(const std::string &key) const;
    // Every value of the key, in the order of the answer.
    std::vector<std::string> values(const std::string &key) const;
    bool has(const std::string &key) const;
    int number(const std::string &key, int fallback = -1) const;
};

// The server of one test program: scripts/demo-server.sh, which generates the music
// library, starts mopidy on a free loopback port and stops it when told to or when this
// process goes away. The generated library (two artists, one album each, six songs per
// album) is described by the constants below.
class MopidyPeer
{
public:
    MopidyPeer() = default;
    // A server that asks its clients for this password; the test's own socket gives it.
    explicit MopidyPeer(std::string password) : serverPassword(std::move(password)) {}
    ~MopidyPeer();
    MopidyPeer(const MopidyPeer &) = delete;
    MopidyPeer &operator=(const MopidyPeer &) = delete;

    // Runs the script and waits, bounded, for its "port N" line. On failure, false with
    // the reason in `why`.
    bool start(std::string *why);
    void stop();
    // Stops the server and starts a new one on the same port, as a server restarted by
    // its owner; the new one has an empty queue.
    bool restart(std::string *why);
    int port() const { return server.port(); }
    // The greeting line of the test's own connection, without its line feed.
    const std::string &greeting() const { return greetingLine; }

    // Sends one command line (without its line feed) and reads the answer to its end.
    PeerAnswer ask(const std::string &command);
    // Asks again every 50 ms until `done` accepts the answer or `timeoutMs` has passed;
    // returns the last answer, which the caller checks again to report a failure.
    PeerAnswer waitFor(const std::string &command,
                       const std::function<bool(const PeerAnswer &)> &done, int timeoutMs = 10000);
    // Waits until "status" reports the state ("play", "pause" or "stop").
    PeerAnswer waitForState(const std::string &state, int timeoutMs = 10000);
    // Waits until the player has settled: mopidy reports a new state before its audio
    // pipeline has reached it, and a command that arrives in between can lose the
    // pipeline's state change (mopidy then reports a wrong state or stops answering).
    // "play" is settled once the song's elapsed time has moved on from `fromSeconds` or
    // later, "pause" once the song's elapsed time holds still, "stop" at once. A song
    // of -1 accepts any. `last` receives the last status read, for failure messages.
    bool settle(const std::string &state, int song, double fromSeconds = 0,
                PeerAnswer *last = nullptr, int timeoutMs = 10000);
    // Stopped, empty queue, repeat and random off, volume 50, no stored playlists. A
    // server that no longer answers is replaced by a new one first.
    void reset();
    // The song URIs of an exact find, as the server names them.
    std::vector<std::string> findUris(const std::string &tag, const std::string &value);
    // The URIs of the generated library: album A's six songs, then album B's, each in
    // track order, as the server names them. Asked once; a new server scans the same names.
    const std::vector<std::string> &libraryUris();

    // A text as a double-quoted protocol argument.
    static std::string quote(const std::string &text);

    // The generated library.
    static const char *const artistA;              // Ana "Ace" Ölund
    static const char *const albumA;               // Nördlicht
    static const char *const artistB;              // Back\Slash Band
    static const char *const albumB;               // Songs "in" C\D
    static const std::vector<std::string> titlesA; // in track order; "Echo" twice
    static const std::vector<std::string> titlesB;

private:
    bool connectSocket(std::string *why);
    void closeSocket();
    bool readLine(std::string *line, int timeoutMs);

    DemoServer server;
    int socketFd = -1;
    std::string pending;
    std::string greetingLine;
    std::string serverPassword;
    // The port the next start() listens on; a free one when 0 or less.
    int requestedPort = -1;
};

// The one server of the test program, started by MopidyEnvironment.
MopidyPeer &mopidy();

// Starts the server before the first test and stops it after the last one.
class MopidyEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

#endif
