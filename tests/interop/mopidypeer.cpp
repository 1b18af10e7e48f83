// Starting and stopping the throwaway mopidy server, and the test's own socket to it.
#include "tests/interop/mopidypeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? (int)left.count() : 0;
}

// Waits for the child to end, up to the time given; true once it has been reaped.
bool reap(pid_t pid, int timeoutMs)
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno == ECHILD))
            return true;
        if (msLeft(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

const char *const MopidyPeer::artistA = "Ana \"Ace\" \xc3\x96lund";
const char *const MopidyPeer::albumA = "N\xc3\xb6rdlicht";
const char *const MopidyPeer::artistB = "Back\\Slash Band";
const char *const MopidyPeer::albumB = "Songs \"in\" C\\D";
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
    int fds[2];
    if (pipe(fds) != 0) {
        *why = std::string("pipe: ") + strerror(errno);
        return false;
    }
    std::string script = std::string(KORVO_SOURCE_DIR) + "/scripts/demo-server.sh";
    const std::string portText = std::to_string(requestedPort);
    std::vector<const char *> arguments = {"bash", script.c_str()};
    if (requestedPort > 0) {
        arguments.push_back("--port");
        arguments.push_back(portText.c_str());
    }
    arguments.push_back(nullptr);
    // The password goes through the environment, out of sight of other users; the
    // environment is built before the fork, since the child may only exec.
    std::vector<std::string> environment;
    for (char **variable = environ; *variable != nullptr; variable++)
        if (strncmp(*variable, "DEMO_SERVER_PASSWORD=", 21) != 0)
            environment.push_back(*variable);
    if (!serverPassword.empty())
        environment.push_back("DEMO_SERVER_PASSWORD=" + serverPassword);
    std::vector<char *> environmentPointers;
    for (std::string &variable : environment)
        environmentPointers.push_back(&variable[0]);
    environmentPointers.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        *why = std::string("fork: ") + strerror(errno);
        return false;
    }
    if (pid == 0) {
        // A process group of its own, so that stop() can end the script and whatever
        // it started in one signal, whatever state it is in.
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, STDIN_FILENO);
        execvpe("bash", const_cast<char *const *>(arguments.data()), environmentPointers.data());
        _exit(127);
    }
    setpgid(pid, pid);
    close(fds[1]);
    scriptPid = pid;
    scriptOutput = fds[0];

    // Generating the library, scanning it and starting mopidy take a few seconds; on a
    // loaded machine (both builds' suites at once) much longer, so wait generously.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(150);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        struct pollfd p = {scriptOutput, POLLIN, 0};
        int ready = poll(&p, 1, msLeft(deadline));
        if (ready <= 0) {
            *why = "the server script printed no port within 150 s";
            stop();
            return false;
        }
        char buffer[256];
        ssize_t got = read(scriptOutput, buffer, sizeof buffer);
        if (got <= 0) {
            *why = "the server script ended without a port (see its messages above)";
            stop();
            return false;
        }
        text.append(buffer, (size_t)got);
    }
    if (text.compare(0, 5, "port ") != 0 || atoi(text.c_str() + 5) <= 0) {
        *why = "unexpected first line from the server script: " + text;
        stop();
        return false;
    }
    serverPort = atoi(text.c_str() + 5);
    return true;
}

void MopidyPeer::stop()
{
    closeSocket();
    if (scriptPid > 0) {
        // The script's trap stops mopidy's process group and removes its folder.
        kill(scriptPid, SIGTERM);
        if (!reap(scriptPid, 20000)) {
            kill(-scriptPid, SIGKILL);
            reap(scriptPid, 5000);
        }
        scriptPid = -1;
    }
    if (scriptOutput >= 0) {
        close(scriptOutput);
        scriptOutput = -1;
    }
    serverPort = -1;
}

bool MopidyPeer::restart(std::string *why)
{
    requestedPort = serverPort;
    stop();
    const bool started = start(why);
    requestedPort = -1;
    return started;
}

bool MopidyPeer::connectSocket(std::string *why)
{
    if (socketFd >= 0)
        return true;
    if (serverPort <= 0) {
        *why = "the server is not running";
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)serverPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, (struct sockaddr *)&address, sizeof address) != 0) {
        *why = std::string("connect: ") + strerror(errno);
        if (fd >= 0)
            close(fd);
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
    pending.clear();
}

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
        size_t colon = got.find(": ");
        if (colon != std::string::npos)
            answer.pairs.emplace_back(got.substr(0, colon), got.substr(colon + 2));
    }
    answer.failure = "no complete answer to \"" + command + "\" within 15 s";
    closeSocket();
    return answer;
}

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
            if (firstElapsed.empty())
                firstElapsed = elapsed;
            else if (state == "play" ? atof(elapsed.c_str()) > atof(firstElapsed.c_str())
                                     : elapsed == firstElapsed)
                break;
            else if (state == "pause")
                firstElapsed = elapsed;
        } else {
            firstElapsed.clear();
        }
        if (msLeft(deadline) == 0) {
            if (last != nullptr)
                *last = answer;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(state == "pause" ? 150 : 50));
    }
    if (last != nullptr)
        *last = answer;
    return true;
}

void MopidyPeer::reset()
{
    if (!ask("status").ok) {
        // mopidy can wedge itself (see settle()); a new server saves the tests after it.
        fprintf(stderr, "mopidy on port %d no longer answers; starting a new one\n", serverPort);
        stop();
        std::string why;
        if (!start(&why)) {
            ADD_FAILURE() << "could not restart the mopidy test server: " << why;
            return;
        }
    }
    ask("stop");
    settle("stop", -1);
    ask("clear");
    ask("repeat \"0\"");
    ask("random \"0\"");
    ask("setvol \"50\"");
    ask("disableoutput \"0\"");
    for (const std::string &name : ask("listplaylists").values("playlist"))
        ask("rm " + quote(name));
}

std::vector<std::string> MopidyPeer::findUris(const std::string &tag, const std::string &value)
{
    return ask("find " + tag + " " + quote(value)).values("file");
}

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

MopidyPeer &mopidy()
{
    static MopidyPeer peer;
    return peer;
}

void MopidyEnvironment::SetUp()
{
    std::string why;
    if (!mopidy().start(&why))
        FAIL() << "could not start the mopidy test server: " << why;
}

void MopidyEnvironment::TearDown()
{
    mopidy().stop();
}
