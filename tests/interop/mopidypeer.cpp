// Starting and stopping the throwaway mopidy server, and the test's own socket to it.
#include "tests/interop/mopidypeer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/support/loopback.h"

namespace
{

using Clock = std::chrono::steady_clock;

// Never below zero, since a negative time-out would make poll wait without end. Zero still lets
// poll look once for data that is already there.
int msLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? (int)left.count() : 0;
}

} // namespace

// The names hold quotes, backslashes and UTF-8 letters, so each lookup by name also tests the
// quoting. The bytes are written as escapes to be independent of the source file's encoding.
const char *const MopidyPeer::artistA = "Ana \"Ace\" \xc3\x96lund";
const char *const MopidyPeer::albumA = "N\xc3\xb6rdlicht";
const char *const MopidyPeer::artistB = "Back\\Slash Band";
const char *const MopidyPeer::albumB = "Songs \"in\" C\\D";
// The split literals are needed: a hex escape takes in every hex digit that follows, so the b of
// "ber" would become part of \x9c. The last two songs share a title, so a title alone does not
// identify a song.
const std::vector<std::string> MopidyPeer::titlesA = {"Morgenr\xc3\xb6te",
                                                      "Say \"Hi\"",
                                                      "Back\\Track",
                                                      "\xc3\x9c"
                                                      "ber den Fjord",
                                                      "Echo",
                                                      "Echo"};
const std::vector<std::string> MopidyPeer::titlesB = {"Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                                                      "e",
                                                      "Quote \"Unquote\"",
                                                      "Slash\\Dot",
                                                      "\xc3\x85ngstr\xc3\xb6m",
                                                      "Plain Song",
                                                      "Z\xc3\xbcrich at Night"};

// Gives the first match. An absent key and an empty value both give an empty string; use has() to
// tell them apart.
std::string PeerAnswer::value(const std::string &key) const
{
    for (const auto &pair : pairs)
        if (pair.first == key)
            return pair.second;
    return "";
}

std::vector<std::string> PeerAnswer::values(const std::string &key) const
{
    std::vector<std::string> found;
    for (const auto &pair : pairs)
        if (pair.first == key)
            found.push_back(pair.second);
    return found;
}

bool PeerAnswer::has(const std::string &key) const
{
    for (const auto &pair : pairs)
        if (pair.first == key)
            return true;
    return false;
}

// The fallback is for an absent key only. A value that is no number gives 0, as atoi does.
int PeerAnswer::number(const std::string &key, int fallback) const
{
    return has(key) ? atoi(value(key).c_str()) : fallback;
}

MopidyPeer::~MopidyPeer()
{
    stop();
}

bool MopidyPeer::start(std::string *why)
{
    return server.start(why, requestedPort, serverPassword);
}

void MopidyPeer::stop()
{
    closeSocket();
    server.stop();
}

// The port is read before the stop and asked for again, so clients find the new server at the old
// address. The request is then cleared, also after a failure, so that a later start is not bound
// to that port.
bool MopidyPeer::restart(std::string *why)
{
    requestedPort = server.port();
    stop();
    const bool started = start(why);
    requestedPort = -1;
    return started;
}

// Does nothing if the socket is already open. Otherwise the greeting must be read first and the
// password accepted next, before any other command. Each failure closes the socket, so the next
// call begins afresh.
bool MopidyPeer::connectSocket(std::string *why)
{
    if (socketFd >= 0)
        return true;
    if (server.port() <= 0) {
        *why = "the server is not running";
        return false;
    }
    const int fd = connectToLoopback(server.port());
    if (fd < 0) {
        *why = std::string("connect: ") + strerror(errno);
        return false;
    }
    socketFd = fd;
    pending.clear();
    std::string greeting;
    if (!readLine(&greeting, 10000) || greeting.compare(0, 7, "OK MPD ") != 0) {
        *why = "no greeting: " + greeting;
        closeSocket();
        return false;
    }
    greetingLine = greeting;
    if (!serverPassword.empty()) {
        const std::string line = "password " + quote(serverPassword) + "\n";
        std::string answer;
        // MSG_NOSIGNAL turns writing to a closed connection into an error; without it SIGPIPE
        // would end the whole test program.
        if (send(socketFd, line.data(), line.size(), MSG_NOSIGNAL) != (ssize_t)line.size() ||
            !readLine(&answer, 10000) || answer != "OK") {
            *why = "the password was not taken: " + answer;
            closeSocket();
            return false;
        }
    }
    return true;
}

void MopidyPeer::closeSocket()
{
    if (socketFd >= 0)
        close(socketFd);
    socketFd = -1;
    // Bytes left from the old connection would otherwise be read as the start of the next one's
    // answer.
    pending.clear();
}

// One recv can bring several lines or part of one, so the rest waits in pending. After "volume:
// 50\nOK\n" the first call gives "volume: 50" and the second gives "OK" without touching the
// socket. The time-out covers the whole line, however many reads it takes.
bool MopidyPeer::readLine(std::string *line, int timeoutMs)
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            *line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        struct pollfd p = {socketFd, POLLIN, 0};
        if (poll(&p, 1, msLeft(deadline)) <= 0)
            return false;
        char buffer[8192];
        ssize_t got = recv(socketFd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, (size_t)got);
    }
}

// An answer ends in one of three ways: OK, an ACK line, or a failure text. An ACK is a complete
// answer and leaves the socket open. After a failure the socket is closed, because a late rest of
// this answer would be taken for the answer to the next command.
PeerAnswer MopidyPeer::ask(const std::string &command)
{
    PeerAnswer answer;
    if (!connectSocket(&answer.failure))
        return answer;
    std::string line = command + "\n";
    if (send(socketFd, line.data(), line.size(), MSG_NOSIGNAL) != (ssize_t)line.size()) {
        answer.failure = std::string("send: ") + strerror(errno);
        closeSocket();
        return answer;
    }
    std::string got;
    while (readLine(&got, 15000)) {
        if (got == "OK") {
            answer.ok = true;
            return answer;
        }
        if (got.compare(0, 3, "ACK") == 0) {
            answer.ack = got;
            return answer;
        }
        // Splits at the first separator only, so "Title: Blue: Two" gives the key Title and the
        // value "Blue: Two". A line without a separator is passed over.
        size_t colon = got.find(": ");
        if (colon != std::string::npos)
            answer.pairs.emplace_back(got.substr(0, colon), got.substr(colon + 2));
    }
    answer.failure = "no complete answer to \"" + command + "\" within 15 s";
    closeSocket();
    return answer;
}

// Asks at least once, even with a time-out of zero, and returns the last answer whether or not it
// satisfied done. The caller has to check it.
PeerAnswer MopidyPeer::waitFor(const std::string &command,
                               const std::function<bool(const PeerAnswer &)> &done, int timeoutMs)
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        PeerAnswer answer = ask(command);
        if (done(answer) || msLeft(deadline) == 0)
            return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

PeerAnswer MopidyPeer::waitForState(const std::string &state, int timeoutMs)
{
    return waitFor(
        "status", [&](const PeerAnswer &a) { return a.value("state") == state; }, timeoutMs);
}

// Waits until the state is real and not just reported. For stop, the state alone is enough. For
// play, the elapsed time must be seen to advance, and for pause, to stand still, both from
// fromSeconds on. A negative song accepts any song.
bool MopidyPeer::settle(const std::string &state, int song, double fromSeconds, PeerAnswer *last,
                        int timeoutMs)
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string firstElapsed;
    PeerAnswer answer;
    for (;;) {
        answer = ask("status");
        bool there = answer.value("state") == state && (song < 0 || answer.number("song") == song);
        if (there && state == "stop")
            break;
        std::string elapsed = answer.value("elapsed");
        if (there && !elapsed.empty() && atof(elapsed.c_str()) >= fromSeconds) {
            // The first good sample is kept for comparison. In pause each differing sample
            // replaces it: with 3.100, 3.250, 3.250 the second takes the first's place and the
            // third ends the wait.
            if (firstElapsed.empty())
                firstElapsed = elapsed;
            else if (state == "play" ? atof(elapsed.c_str()) > atof(firstElapsed.c_str())
                                     : elapsed == firstElapsed)
                break;
            else if (state == "pause")
                firstElapsed = elapsed;
        } else {
            // A sample in another state, of another song or too early breaks the run, so both
            // compared samples come from one unbroken stretch.
            firstElapsed.clear();
        }
        if (msLeft(deadline) == 0) {
            if (last != nullptr)
                *last = answer;
            return false;
        }
        // The longer gap in pause gives a clock that still runs time to move, so that two equal
        // samples mean something.
        std::this_thread::sleep_for(std::chrono::milliseconds(state == "pause" ? 150 : 50));
    }
    if (last != nullptr)
        *last = answer;
    return true;
}

// Brings the shared server back to a known state between tests: stopped, empty queue, no repeat or
// random, volume 50, first output off, no stored playlists.
void MopidyPeer::reset()
{
    if (!ask("status").ok) {
        // mopidy can wedge itself (see settle()); a new server saves the tests after it.
        fprintf(stderr, "mopidy on port %d no longer answers; starting a new one\n", server.port());
        stop();
        std::string why;
        if (!start(&why)) {
            ADD_FAILURE() << "could not restart the mopidy test server: " << why;
            return;
        }
    }
    ask("stop");
    // The queue is cleared only after the stop has taken effect.
    settle("stop", -1);
    ask("clear");
    ask("repeat \"0\"");
    ask("random \"0\"");
    ask("setvol \"50\"");
    ask("disableoutput \"0\"");
    // The list has been read completely into its own vector before the first rm is sent, so the
    // commands in the loop do not mix with its answer.
    for (const std::string &name : ask("listplaylists").values("playlist"))
        ask("rm " + quote(name));
}

std::vector<std::string> MopidyPeer::findUris(const std::string &tag, const std::string &value)
{
    return ask("find " + tag + " " + quote(value)).values("file");
}

// Asked once and then kept for the whole program: album A's files in sorted order, then album B's.
// An empty result is not kept as final, so the next call asks again.
const std::vector<std::string> &MopidyPeer::libraryUris()
{
    static std::vector<std::string> uris;
    if (uris.empty()) {
        for (const char *album : {albumA, albumB}) {
            std::vector<std::string> found = findUris("album", album);
            std::sort(found.begin(), found.end());
            uris.insert(uris.end(), found.begin(), found.end());
        }
    }
    return uris;
}

// A quote or backslash gets a backslash before it, so the title Back\Track is sent as
// "Back\\Track".
std::string MopidyPeer::quote(const std::string &text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// One server for the whole test program, built at the first call. Tests share its state, which is
// why they need reset().
MopidyPeer &mopidy()
{
    static MopidyPeer peer;
    return peer;
}

void MopidyEnvironment::SetUp()
{
    std::string why;
    // A fatal failure in an environment's SetUp makes GoogleTest skip the tests, so none runs
    // without a server.
    if (!mopidy().start(&why))
        FAIL() << "could not start the mopidy test server: " << why;
}

void MopidyEnvironment::TearDown()
{
    // Stops the server while the program is still in order, without waiting for the static peer's
    // destructor at exit.
    mopidy().stop();
}
