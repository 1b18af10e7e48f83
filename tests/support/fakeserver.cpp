// The scripted fake MPD server: one listening socket and a thread that runs the script.
#include "tests/support/fakeserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/loopback.h"

// The length is given because the text starts with a NUL, at which a plain literal would end and
// leave an empty string. It is compared as a whole and never sent to the client.
const std::string FakeServer::closeReply = std::string("\0close\0", 7);

// One step of the script. `bytes` is what Send writes or what Expect wants to read, `handler`
// belongs to Serve, and a `pieceSize` of 0 means that Send writes everything in one go.
struct FakeServer::Step {
    enum Kind { Send, Pause, Expect, Close, Hold, StopReading, Serve, ServeTable, Next };
    Step(Kind kind, std::string bytes = std::string()) : kind(kind), bytes(std::move(bytes)) {}
    Kind kind;
    std::string bytes;
    size_t pieceSize = 0;
    int ms = 0;
    Handler handler;
};

// Listening begins here and not in start(), so `listenPort` is set before any thread runs.
FakeServer::FakeServer(int port) : steps(new std::vector<Step>)
{
    listenFd = listenOnLoopback(port, 8, &listenPort);
}

FakeServer::~FakeServer()
{
    // The threads' loops test this flag, so it has to be set before the joins or they could wait
    // forever.
    stopping = true;
    if (worker.joinable())
        worker.join();
    // The acceptor adds to `sideWorkers`, so it must have ended before that list is walked. Once
    // all threads are joined, the sockets and the steps have no other user and can go without the
    // lock.
    if (acceptor.joinable())
        acceptor.join();
    for (std::thread &side : sideWorkers)
        side.join();
    if (handedFd >= 0)
        close(handedFd);
    closeClient();
    if (listenFd >= 0)
        close(listenFd);
    delete steps;
}

FakeServer &FakeServer::greet(const std::string &greeting)
{
    return send(greeting);
}

// Adds to the script without a lock, as the other step builders do, so the script has to be
// complete before start() lets run() read it.
FakeServer &FakeServer::send(const std::string &bytes)
{
    steps->push_back({Step::Send, bytes});
    return *this;
}

FakeServer &FakeServer::sendInPieces(const std::string &bytes, size_t pieceSize, int pauseMs)
{
    Step step{Step::Send, bytes};
    // 0 would mean an unsplit send to run(), so it becomes pieces of one byte.
    step.pieceSize = pieceSize == 0 ? 1 : pieceSize;
    step.ms = pauseMs;
    steps->push_back(step);
    return *this;
}

FakeServer &FakeServer::pause(int ms)
{
    Step step{Step::Pause};
    step.ms = ms;
    steps->push_back(step);
    return *this;
}

// The text is matched byte for byte, so it needs its own line feed. Without it the feed stays in
// `pending` and spoils the match of the next expected line.
FakeServer &FakeServer::expect(const std::string &line)
{
    steps->push_back({Step::Expect, line});
    return *this;
}

FakeServer &FakeServer::answer(const std::string &line, const std::string &reply)
{
    return expect(line).send(reply);
}

FakeServer &FakeServer::answerLate(const std::string &line, int ms, const std::string &reply)
{
    return expect(line).pause(ms).send(reply);
}

FakeServer &FakeServer::closeConnection()
{
    steps->push_back({Step::Close});
    return *this;
}

FakeServer &FakeServer::hold()
{
    steps->push_back({Step::Hold});
    return *this;
}

FakeServer &FakeServer::stopReading()
{
    steps->push_back({Step::StopReading});
    return *this;
}

// The handler is called on the script's thread, with the line stripped of its line feed.
FakeServer &FakeServer::serve(Handler handler)
{
    Step step{Step::Serve};
    step.handler = std::move(handler);
    steps->push_back(step);
    return *this;
}

FakeServer &FakeServer::serveTable()
{
    steps->push_back({Step::ServeTable});
    return *this;
}

FakeServer &FakeServer::nextConnection()
{
    steps->push_back({Step::Next});
    return *this;
}

// To be called before start(), which launches the acceptor only in side mode. The handler runs on
// the thread of each side connection, so calls can overlap; without a handler the answers come
// from the table.
FakeServer &FakeServer::serveSideConnections(Handler handler, const std::string &greeting)
{
    sideMode = true;
    sideHandler = std::move(handler);
    sideGreeting = greeting;
    return *this;
}

void FakeServer::start()
{
    // In side mode only the acceptor takes connections from the listening socket, and run() gets
    // its own handed over. Otherwise run() accepts for itself.
    if (sideMode)
        acceptor = std::thread([this] { acceptSides(); });
    worker = std::thread([this] { run(); });
}

int FakeServer::arrivals() const
{
    pollfd wait{listenFd, POLLIN, 0};
    // Connections still queued at the socket add one, however many they are. With one scripted,
    // two at the side and two queued, the result is 4.
    const int waiting = poll(&wait, 1, 0) > 0 ? 1 : 0;
    std::lock_guard<std::mutex> lock(mutex);
    return accepted.load() + sideAccepted.load() + waiting + (handedFd >= 0 ? 1 : 0);
}

bool FakeServer::waitForArrivals(int count, int timeoutMs) const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count is looked at before the clock, so a timeout of 0 still makes one check.
    while (arrivals() < count) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::string> FakeServer::sideReceivedLines() const
{
    std::string bytes;
    {
        // Only the copy is made under the lock, so splitting does not hold up the threads that
        // record. All side connections share this text, and their lines stand in order of arrival.
        std::lock_guard<std::mutex> lock(mutex);
        bytes = sideReceived;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            // A last piece without a line feed is kept as a line of its own: "a\nb" gives "a" and
            // "b", while "a\n" gives just "a".
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool FakeServer::waitSidesClosed(int timeoutMs) const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (sideOpen.load() != 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void FakeServer::acceptSides()
{
    for (int fd; (fd = acceptUntil(listenFd, stopping)) >= 0;) {
        std::lock_guard<std::mutex> lock(mutex);
        // While the script has no connection, the one that comes is the script's.
        if (!mainConnected && handedFd < 0) {
            // Handed over under the lock, and counted in `accepted` only when acceptConnection()
            // picks it up; until then arrivals() adds it separately.
            handedFd = fd;
            handedSignal.notify_all();
            continue;
        }
        sideAccepted++;
        // Raised before the thread starts, so waitSidesClosed() cannot miss a connection whose
        // thread has yet to run.
        sideOpen++;
        sideWorkers.emplace_back([this, fd] { serveSide(fd); });
    }
}

std::string FakeServer::replyFromTable(const std::string &line)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = table.find(line);
    return found == table.end() ? "OK\n" : found->second;
}

void FakeServer::announce(const std::string &subsystem)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The list only grows. Each side connection keeps its own position in it, so one announcement
    // reaches all of them, and nobody has to be woken because their loops look every few
    // milliseconds.
    announced.push_back(subsystem);
}

void FakeServer::setIdleReply(const std::string &reply)
{
    // While this is not empty, an "idle" on a side connection gets it as the answer instead of
    // starting a wait; `closeReply` closes the connection.
    std::lock_guard<std::mutex> lock(mutex);
    idleReply = reply;
}

// The subsystems an "idle" line waits for; none named means every one.
static std::vector<std::string> idleFilter(const std::string &line)
{
    std::vector<std::string> names;
    // Starts behind the word "idle". Spaces and quotes both separate names, so `idle "player"
    // mixer` gives player and mixer.
    size_t at = 4;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '"'))
            at++;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '"')
            end++;
        if (end > at)
            names.push_back(line.substr(at, end - at));
        at = end;
    }
    return names;
}

// Serves one side connection on its own thread: it sends the greeting, then answers line by line,
// and between "idle" and its end it watches `announced` for changes.
void FakeServer::serveSide(int fd)
{
    std::string unread;
    bool open = sendUntil(fd, sideGreeting, stopping);
    size_t seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Changes announced before the connection came are not reported to it; those that come
        // between two waits are kept for the next one.
        seen = announced.size();
    }
    bool waiting = false;
    std::vector<std::string> filter;
    // The changes a wait reports, once some are there or when it is ended early.
    auto changes = [&](bool ended) {
        std::lock_guard<std::mutex> lock(mutex);
        std::string reply;
        // `seen` also moves past the changes that the filter leaves out, so a later wait with
        // another filter does not report them.
        for (; seen < announced.size(); seen++) {
            const std::string &name = announced[seen];
            bool wanted = filter.empty();
            for (const std::string &one : filter)
                wanted = wanted || one == name;
            // Repeats are merged: player, mixer, player gives one line for each of the two. The
            // line feed in the search keeps a name from matching a longer one that starts with it.
            if (wanted && reply.find("changed: " + name + "\n") == std::string::npos)
                reply += "changed: " + name + "\n";
        }
        // An empty result means that the wait goes on. A wait ended by "noidle" gets at least
        // "OK".
        if (reply.empty() && !ended)
            return std::string();
        return reply + "OK\n";
    };
    while (open && !stopping) {
        if (waiting) {
            const std::string reply = changes(false);
            if (!reply.empty()) {
                waiting = false;
                // Lowered before the reply is sent, so a client that has read the reply finds the
                // count already down.
                idling--;
                open = sendUntil(fd, reply, stopping);
                continue;
            }
        }
        pollfd wait{fd, POLLIN, 0};
        // The short timeout sets how soon an announcement or the stop flag is noticed.
        if (poll(&wait, 1, 5) <= 0)
            continue;
        char buffer[65536];
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        {
            std::lock_guard<std::mutex> lock(mutex);
            sideReceived.append(buffer, (size_t)got);
        }
        unread.append(buffer, (size_t)got);
        size_t end;
        while (open && (end = unread.find('\n')) != std::string::npos) {
            const std::string line = unread.substr(0, end);
            unread.erase(0, end + 1);
            if (waiting) {
                waiting = false;
                idling--;
                // During a wait only "noidle" is allowed. Another line counts as a breach and
                // closes the connection without an answer.
                if (line != "noidle") {
                    breaches++;
                    open = false;
                    break;
                }
                open = sendUntil(fd, changes(true), stopping);
                continue;
            }
            // The wait was already answered by a change that crossed this line. A second reply
            // would be taken for that of the client's next command.
            if (line == "noidle")
                continue;
            if (line == "idle" || line.compare(0, 5, "idle ") == 0) {
                std::string refusal;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    refusal = idleReply;
                }
                if (!refusal.empty()) {
                    open = refusal != closeReply && sendUntil(fd, refusal, stopping);
                    continue;
                }
                filter = idleFilter(line);
                waiting = true;
                // `idling` is the number of waits going on now, `waitsSeen` the number ever begun.
                idling++;
                waitsSeen++;
                continue;
            }
            const std::string reply = sideHandler ? sideHandler(line) : replyFromTable(line);
            open = reply != closeReply && sendUntil(fd, reply, stopping);
        }
    }
    // The connection can end in the middle of a wait, which must not stay counted.
    if (waiting)
        idling--;
    // Closed first and counted down last, so waitSidesClosed() returns only after the sockets are
    // closed.
    close(fd);
    sideOpen--;
}

bool FakeServer::waitFinished(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is tested before waiting, so a script that has already finished returns at
    // once.
    return doneSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return done.load(); });
}

void FakeServer::setAnswer(const std::string &line, const std::string &reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The key is the line without its line feed, as takeLine() and serveSide() look it up. Answers
    // can be changed while the server runs.
    table[line] = reply;
}

std::string FakeServer::received() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return allReceived;
}

std::vector<std::string> FakeServer::receivedLines() const
{
    std::string bytes = received();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void FakeServer::clearReceived()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only the record is emptied; bytes in `pending` that no step has used yet still reach the
    // script.
    allReceived.clear();
}

std::vector<std::string> FakeServer::errors() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return failures;
}

int FakeServer::unusedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `address` is 0, so the system picks a free one, which getsockname() then reads
    // back.
    bind(fd, (sockaddr *)&address, sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, (sockaddr *)&address, &length);
    close(fd);
    return ntohs(address.sin_port);
}

void FakeServer::fail(const std::string &what)
{
    std::lock_guard<std::mutex> lock(mutex);
    failures.push_back(what);
}

void FakeServer::record(const char *data, size_t size)
{
    std::lock_guard<std::mutex> lock(mutex);
    allReceived.append(data, size);
}

bool FakeServer::acceptConnection()
{
    // This also clears `mainConnected`, which lets the acceptor hand the next connection to the
    // script.
    closeClient();
    if (sideMode) {
        std::unique_lock<std::mutex> lock(mutex);
        // The destructor sets `stopping` without a signal, so the wait wakes by itself every 20 ms
        // to look.
        while (!stopping && handedFd < 0)
            handedSignal.wait_for(lock, std::chrono::milliseconds(20));
        if (handedFd < 0)
            return false;
        clientFd = handedFd;
        // Both fields change under one lock. Were there a gap between them, the acceptor could
        // take a side connection for the script's.
        handedFd = -1;
        mainConnected = true;
        accepted++;
        // Unread bytes of the previous connection must not be matched against the new one.
        pending.clear();
        return true;
    }
    clientFd = acceptUntil(listenFd, stopping);
    if (clientFd < 0)
        return false;
    accepted++;
    pending.clear();
    return true;
}

void FakeServer::closeClient()
{
    if (clientFd >= 0)
        close(clientFd);
    clientFd = -1;
    std::lock_guard<std::mutex> lock(mutex);
    mainConnected = false;
}

// Waits up to waitMs for bytes and appends them to `pending`. False when the client
// closed the connection (or it failed).
bool FakeServer::readSome(int waitMs)
{
    pollfd wait{clientFd, POLLIN, 0};
    // No bytes in time is not an end: true tells the caller to try again, and `pending` is
    // unchanged.
    if (poll(&wait, 1, waitMs) <= 0)
        return true;
    char buffer[65536];
    ssize_t got = recv(clientFd, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    record(buffer, (size_t)got);
    pending.append(buffer, (size_t)got);
    return true;
}

bool FakeServer::sendAll(const std::string &bytes)
{
    return sendUntil(clientFd, bytes, stopping);
}

// Takes the next whole line (without its line feed) out of `pending`, reading as needed.
bool FakeServer::takeLine(std::string &line, bool &closed)
{
    closed = false;
    while (!stopping) {
        // Buffered lines are used up before more is read, so several commands that arrive together
        // come out one by one.
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        if (!readSome(20)) {
            // Tells a client that left from a server that stops, since both return false. An
            // unfinished last line is not handed out.
            closed = true;
            return false;
        }
    }
    return false;
}

static void sleepMs(int ms, const std::atomic<bool> &stopping)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in slices of at most 5 ms so that stopping takes effect soon. It can run over: 12 ms
    // takes three slices, about 15 ms.
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
}

void FakeServer::run()
{
    bool open = acceptConnection();
    for (size_t i = 0; i < steps->size() && !stopping; i++) {
        Step &step = (*steps)[i];
        // A closed connection ends the script, unless the next step accepts another one
        // (a server that restarts).
        if (!open && step.kind != Step::Next)
            break;
        switch (step.kind) {
        case Step::Send:
            if (step.pieceSize == 0) {
                sendAll(step.bytes);
                break;
            }
            // Ten bytes in pieces of 4 go out as 4, 4 and 2, with the pause after each, the last
            // one included.
            for (size_t at = 0; at < step.bytes.size() && !stopping; at += step.pieceSize) {
                sendAll(step.bytes.substr(at, step.pieceSize));
                sleepMs(step.ms, stopping);
            }
            break;
        case Step::Pause:
            sleepMs(step.ms, stopping);
            break;
        case Step::Expect: {
            bool ok = true;
            // Reads on only while what has come is a beginning of the expected text. For
            // "status\n", a received "stop\n" fails at once instead of waiting for two more bytes.
            while (!stopping && pending.size() < step.bytes.size() &&
                   pending.compare(0, pending.size(), step.bytes, 0, pending.size()) == 0)
                if (!readSome(20)) {
                    ok = false;
                    break;
                }
            if (pending.compare(0, step.bytes.size(), step.bytes) == 0) {
                // Bytes after the match stay for the next step, because a client may send several
                // commands at once.
                pending.erase(0, step.bytes.size());
            } else {
                fail("expected \"" + step.bytes + "\", received \"" + pending + "\"" +
                     (ok ? "" : " and then the connection closed"));
                // The script goes on after a mismatch, so the wrong bytes are dropped to let the
                // next step start with new input.
                pending.clear();
            }
            break;
        }
        case Step::Close:
            closeClient();
            open = false;
            break;
        case Step::Hold:
            // Keeps reading, and recording, until the client closes or the server stops.
            while (!stopping && readSome(20)) {
            }
            break;
        case Step::StopReading: {
            int small = 1;
            // Asks for the smallest receive buffer, so that a client that keeps writing soon finds
            // the connection full. Steps after this one do not run, as it lasts until the server
            // stops.
            setsockopt(clientFd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            while (!stopping)
                sleepMs(20, stopping);
            break;
        }
        case Step::Serve:
        case Step::ServeTable: {
            std::string line;
            bool closed = false;
            // The step ends when the client leaves, and the script then goes on with the next
            // step.
            while (!stopping && takeLine(line, closed)) {
                std::string reply;
                if (step.kind == Step::Serve)
                    reply = step.handler(line);
                else
                    reply = replyFromTable(line);
                if (reply == closeReply) {
                    closeClient();
                    // With `open` false, only a Next step directly after this one keeps the script
                    // going.
                    open = false;
                    break;
                }
                sendAll(reply);
            }
            break;
        }
        case Step::Next:
            open = acceptConnection();
            break;
        }
    }
    if (open && !stopping)
        closeClient();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so that waitFinished() cannot test the flag and then miss the
        // signal.
        done = true;
    }
    doneSignal.notify_all();
}
