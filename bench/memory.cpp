// Peak resident memory, each side in a process of its own: the korvo program after it has
// loaded a playlist, and a bare list widget holding the same texts.
#include "bench/harness.h"
#include "bench/peer.h"
#include "bench/playlistdata.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

// The peak resident set of process `pid` ("self" for this one), in kB; -1 if unreadable.
long peakResidentKb(const std::string &pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The environment of a child: this process's own, with the settings directory replaced.
std::vector<std::string> childEnvironment(const std::string &configHome)
{
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; variable++)
        if (std::strncmp(*variable, "XDG_CONFIG_HOME=", 16) != 0)
            variables.push_back(*variable);
    variables.push_back("XDG_CONFIG_HOME=" + configHome);
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    return variables;
}

// Starts `argv` in `directory` with its standard output sent to `outputFd` (or discarded
// when it is -1) and its diagnostics discarded; returns the child's pid, or -1.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
            const char *directory, int outputFd)
{
    // Everything the child needs is built before the fork, since only async-signal-safe
    // calls may follow it in a process with threads.
    std::vector<char *> args, vars;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string &var : env)
        vars.push_back(const_cast<char *>(var.c_str()));
    vars.push_back(nullptr);
    int nullFd = open("/dev/null", O_WRONLY);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outputFd >= 0 ? outputFd : nullFd, STDOUT_FILENO);
        dup2(nullFd, STDERR_FILENO);
        if (chdir(directory) != 0)
            _exit(126);
        execve(args[0], args.data(), vars.data());
        _exit(127);
    }
    close(nullFd);
    return pid;
}

void stopChild(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Writes the settings that point the program at the peer.
void writeSettings(const std::string &configHome, int port)
{
    std::string directory = configHome + "/Lumeth";
    mkdir(directory.c_str(), 0700);
    std::ofstream file(directory + "/korvo.conf");
    file << "[Host]\nhostname=127.0.0.1\nport=" << port << "\n";
}

} // namespace

long benchMemoryOfProgram(int songs)
{
    BenchPeer peer;
    peer.setAnswer("playlistinfo \"-1\"", benchPlaylistAnswer(songs));
    peer.setAnswer("status", benchStatusAnswer(songs, 7, 0));
    peer.setAnswer("currentsong", benchCurrentSongAnswer(0));
    peer.serveWindows(songs);
    char configHome[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(configHome))
        return -1;
    writeSettings(configHome, peer.port());

    pid_t pid = spawn({KORVO_PROGRAM}, childEnvironment(configHome), KORVO_SOURCE_DIR, -1);
    if (pid < 0)
        return -1;
    // The program is single-threaded: once a status poll arrives after the playlist was
    // sent, whole or in windows, the view has been filled and the event loop has run since.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int statusBefore = -1;
    long peak = -1;
    bool exited = false;
    while (!exited && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            exited = true;
            break;
        }
        const bool sent =
            peer.received("playlistinfo \"-1\"") > 0 || peer.windowSongsSent() >= songs;
        if (statusBefore < 0 && sent)
            statusBefore = peer.received("status");
        if (statusBefore >= 0 && peer.received("status") > statusBefore) {
            peak = peakResidentKb(std::to_string(pid));
            break;
        }
    }
    // A child that ended by itself has been reaped already and is no longer ours to stop.
    if (!exited)
        stopChild(pid);
    std::filesystem::remove_all(configHome);
    return peak;
}

long benchMemoryOfBareList(int songs)
{
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = 0;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    pid_t pid =
        spawn({self, "--bare-list-child", std::to_string(songs)},
              childEnvironment(configHome ? configHome : "/tmp"), KORVO_SOURCE_DIR, pipeFds[1]);
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, (size_t)got);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atol(output.c_str());
}

int benchBareListChild(int songs)
{
    int argc = 1;
    char name[] = "korvo_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QListWidget list;
    list.show();
    for (int i = 0; i < songs; i++)
        list.addItem(QString::fromUtf8(benchSongTitle(i).c_str()).simplified());
    // The event loop runs for as long as the program's does before it is measured: one
    // poll interval.
    QTimer::singleShot(1000, &app, &QApplication::quit);
    app.exec();
    std::printf("%ld\n", peakResidentKb("self"));
    return 0;
}
