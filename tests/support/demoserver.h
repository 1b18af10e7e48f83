// scripts/demo-server.sh as a child process, for the tests and benchmarks that need a real
// server: mopidy over the generated music library, on a loopback port, in a folder of its own.
#ifndef KORVO_TESTS_SUPPORT_DEMOSERVER_H
#define KORVO_TESTS_SUPPORT_DEMOSERVER_H

#include <string>
#include <sys/types.h>

class DemoServer
{
public:
    DemoServer() = default;
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // Runs the script and waits, bounded, for its "port N" line. A port above 0 asks for
    // that port, a password makes the server ask its clients for it. On failure, false with
    // the reason in `why`, and nothing is left running.
    bool start(std::string *why, int port = -1, const std::string &password = std::string());
    // Ends the script, whose trap stops mopidy's process group and removes its folder; the
    // whole group is killed when the script does not end in time.
    void stop();
    // The port it listens on, or -1 when it does not run.
    int port() const { return serverPort; }

private:
    pid_t scriptPid = -1;
    int scriptOutput = -1;
    int serverPort = -1;
};

#endif
