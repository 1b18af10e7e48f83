#include "tests/support/demoserver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno == ECHILD))
            return true;
        if (msLeft(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

DemoServer::~DemoServer()
{
    stop();
}

bool DemoServer::start(std::string *why, int port, const std::string &password)
{
    int fds[2];
    if (pipe(fds) != 0) {
        *why = std::string("pipe: ") + strerror(errno);
        return false;
    }
    const std::string script = std::string(KORVO_SOURCE_DIR) + "/scripts/demo-server.sh";
    const std::string portText = std::to_string(port);
    std::vector<const char *> arguments = {"bash", script.c_str()};
    if (port > 0) {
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
    if (!password.empty())
        environment.push_back("DEMO_SERVER_PASSWORD=" + password);
    std::vector<char *> environmentPointers;
    for (std::string &variable : environment)
        environmentPointers.push_back(&variable[0]);
    environmentPointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        *why = std::string("fork: ") + strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // A process group of its own, so that stop() can end the script and whatever
        // it started in one signal, whatever state it is in.
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const int devnull = open("/dev/null", O_RDONLY);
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
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(150);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        struct pollfd p = {scriptOutput, POLLIN, 0};
        if (poll(&p, 1, msLeft(deadline)) <= 0) {
            *why = "the server script printed no port within 150 s";
            stop();
            return false;
        }
        char buffer[256];
        const ssize_t got = read(scriptOutput, buffer, sizeof buffer);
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

void DemoServer::stop()
{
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
