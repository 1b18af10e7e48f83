// The program entry and its application table; the real program run headless.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/apptable.h"
#include "controller/window/mainwidget.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/support/fakeserver.h"

// POSIX leaves it to the program to declare this variable; Program::start() copies the child's
// environment from it.
extern char **environ;

namespace
{

using Lines = std::vector<std::string>;

// Serves only as a second address to tell apart from createMainWidget; the tests compare it and do
// not call it.
QWidget *otherFactory(QWidget *, Qt::WindowFlags)
{
    return nullptr;
}

TEST(ApplicationTable, HoldsTheStaticRegistrationOfKorvo)
{
    // Nothing in the test registers the name, so the entry must have been made before main()
    // began.
    EXPECT_TRUE(applicationTable().contains("korvo"));
    EXPECT_EQ(applicationTable().value("korvo"), &createMainWidget);
}

TEST(ApplicationTable, RegisteringAgainReplacesTheFactory)
{
    // A reference to the table of the whole process, not a copy, so the test entry has to be
    // removed at the end.
    QMap<QString, WidgetFactory> &table = applicationTable();
    EXPECT_EQ(registerApplication("zz-test", otherFactory), &otherFactory);
    EXPECT_EQ(table.value("zz-test"), &otherFactory);
    EXPECT_EQ(registerApplication("zz-test", createMainWidget), &createMainWidget);
    EXPECT_EQ(table.value("zz-test"), &createMainWidget);
    table.remove("zz-test");
}

TEST(ApplicationTable, LooksUpTheNameAndFallsBackToTheFirstEntry)
{
    QMap<QString, WidgetFactory> table;
    // With an empty table there is no first entry to fall back to, and the result is null.
    EXPECT_EQ(findApplication(table, "korvo"), nullptr);
    table.insert("korvo", createMainWidget);
    // Inserted second but first in the map's key order, as "b" sorts before "k"; the fallback thus
    // cannot be mistaken for insertion order.
    table.insert("b-other", otherFactory);
    EXPECT_EQ(findApplication(table, "korvo"), &createMainWidget);
    EXPECT_EQ(findApplication(table, "b-other"), &otherFactory);
    // Case matters, and an unknown name gets the first entry in name order.
    EXPECT_EQ(findApplication(table, "Korvo"), &otherFactory);
    EXPECT_EQ(findApplication(table, "player"), &otherFactory);
}

TEST(ApplicationTable, ExecutableNameIsTheLastPathComponent)
{
    const std::vector<std::pair<const char *, std::string>> cases = {{"/usr/bin/korvo", "korvo"},
                                                                     {"./build/korvo", "korvo"},
                                                                     {"korvo", "korvo"},
                                                                     {"/opt/a/b/", ""},
                                                                     {"", ""},
                                                                     {nullptr, ""}};
    // The null case is printed as a word, because a null char pointer must not be streamed.
    for (const auto &c : cases)
        EXPECT_EQ(executableName(c.first).toStdString(), c.second) << (c.first ? c.first : "null");
}

TEST(ApplicationTable, FactoryBuildsTheMainWindow)
{
    ensureTestApplication();
    // Started before the window is built, because the build itself prints a line.
    StdoutCapture output;
    output.start();
    QWidget *widget = createMainWidget(nullptr, Qt::WindowFlags());
    EXPECT_NE(qobject_cast<MainWidget *>(widget), nullptr);
    EXPECT_EQ(widget->windowTitle().toStdString(), "korvo");
    EXPECT_EQ(widget->metaObject()->indexOfSlot("setDocument(QString)"), -1);
    // Deleted while the capture still runs, so the exact comparison below also shows that
    // destroying an unconnected window prints nothing.
    delete widget;
    EXPECT_EQ(output.stop(), "Connected==0\n");
}

// The real program, started with its own settings directory and a pipe on its standard output.
class Program
{
public:
    Program(const std::string &host, int port, const std::string &name = "")
    {
        const char *binary = getenv("KORVO_BINARY");
        path = binary != nullptr ? binary : "build/korvo";
        if (!name.empty()) {
            link = dir.path().toStdString() + "/" + name;
            // The target is made absolute because a relative one would be resolved from the link's
            // own directory, the temporary one.
            if (symlink(QDir(QString::fromStdString(path)).absolutePath().toLocal8Bit().constData(),
                        link.c_str()) != 0)
                ADD_FAILURE() << "symlink failed";
        }
        QDir(dir.path()).mkpath("Lumeth");
        // Qt looks for such settings files below XDG_CONFIG_HOME, which start() points at this
        // directory; the program therefore reads the host and port from here and not from the
        // user's own settings.
        QFile conf(dir.path() + "/Lumeth/korvo.conf");
        conf.open(QIODevice::WriteOnly);
        conf.write(("[Host]\nhostname=" + host + "\nport=" + std::to_string(port) + "\n").c_str());
        conf.close();
    }

    ~Program()
    {
        // Reached with a live child when a test ends early; stop() has set pid to -1 otherwise.
        // The check matters, as kill() with -1 would signal every process it may.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
    }

    // False when the binary is missing or not executable, or when the pipe or fork fails. A
    // failing execve shows only later, as exit status 127 without any lines.
    bool start()
    {
        if (access(path.c_str(), X_OK) != 0)
            return false;
        std::vector<std::string> env;
        // Inherited values of the three variables are left out, since adding new ones beside them
        // would put two entries of one name in the list.
        for (char **e = environ; *e != nullptr; e++) {
            const std::string entry = *e;
            if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CACHE_HOME=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("XDG_CONFIG_HOME=" + dir.path().toStdString());
        env.push_back("XDG_CACHE_HOME=" + dir.path().toStdString() + "/cache");
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char *> envp;
        // The pointers lead into the strings of `env`, so that vector must be complete before this
        // loop and unchanged until execve.
        for (std::string &entry : env)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        const std::string program = link.empty() ? path : link;
        std::vector<char *> argv = {const_cast<char *>(program.c_str()), nullptr};

        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // All strings and lists are built before the fork, so the child makes only plain system
        // calls until it becomes the program.
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execve(program.c_str(), argv.data(), envp.data());
            // _exit skips the exit handlers and the stdio buffers copied from the test process,
            // which would otherwise be run and written a second time.
            _exit(127);
        }
        // The parent has to give up its write end, or reading would never meet the end of the
        // output after the child has gone.
        close(fds[1]);
        out = fds[0];
        return pid > 0;
    }

    // Reads standard output until `count` lines have come or the time is up.
    Lines readLines(size_t count, int timeoutMs = 10000)
    {
        // One deadline covers the whole call; each wait gets only the time left. On a timeout the
        // lines that did come are returned, and the result holds everything since the start,
        // possibly more than `count`.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (lines.size() < count) {
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                           until - std::chrono::steady_clock::now())
                           .count();
            if (left <= 0 || !readSome(left))
                break;
        }
        return lines;
    }

    // Sends the signal, reads the rest of standard output and returns the exit status.
    int stop(int signal)
    {
        kill(pid, signal);
        // Reads to the end of the output, or until ten seconds pass in silence, so the child
        // cannot block on a full pipe while it shuts down.
        while (readSome(10000)) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The child has been reaped and its number may be given to another process, so the
        // destructor must not signal it.
        pid = -1;
        return status;
    }

    Lines lines;

private:
    // False on a timeout, at the end of the output and on an error alike, and the callers stop
    // reading on each of them.
    bool readSome(int timeoutMs)
    {
        pollfd wait{out, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        ssize_t got = read(out, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        partial.append(buffer, (size_t)got);
        size_t end;
        // A read may end inside a line: "Conn" followed by "ect()\nCon" yields the line
        // "Connect()" and keeps "Con" for the next read.
        while ((end = partial.find('\n')) != std::string::npos) {
            lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        return true;
    }

    QTemporaryDir dir;
    std::string path;
    std::string link;
    pid_t pid = -1;
    int out = -1;
    std::string partial;
};

const Lines connectedLines = {"Connected==0", "Trying to connect...", "Connect()", "Connected==1"};
const Lines closingLines = {"Disconnect()", "Connected==0"};

// The first list is taken by value, so the shared constant passed in stays as it is.
Lines joined(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The answers are all in place before the server starts, so the program's first request already
// finds them.
void startServer(FakeServer &server)
{
    server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
    server.setAnswer("currentsong", currentSongAnswer({"a.mp3", "Song A", "", ""}));
    server.setAnswer("playlistinfo \"-1\"", playlistAnswer(threeSongs()));
    server.greet().serveTable();
    server.start();
}

TEST(Program, ConnectsPollsAndEndsCleanlyOnEachQuitSignal)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        // Declared before the program, so when an assertion ends the test early the child is
        // killed before its server goes away.
        FakeServer server;
        startServer(server);
        Program program("127.0.0.1", server.port());
        ASSERT_TRUE(program.start()) << "set KORVO_BINARY to the path of build/korvo";
        EXPECT_EQ(program.readLines(4), connectedLines);
        // A tick of the timer comes through the same connection.
        auto polled = [&server] {
            int count = 0;
            for (const std::string &line : server.receivedLines())
                count += line == "status";
            return count >= 2;
        };
        // Waits at most 300 times 10 ms, about three seconds, for the second "status" request.
        for (int i = 0; i < 300 && !polled(); i++)
            usleep(10000);
        EXPECT_TRUE(polled());

        const int status = program.stop(signal);
        // A signal left to its default action would kill the program; a normal exit shows that it
        // caught the signal and shut down by itself.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The list holds all output since the start, so an extra line printed while polling would
        // fail here too.
        EXPECT_EQ(program.lines, joined(connectedLines, closingLines));
        EXPECT_TRUE(server.waitFinished()) << "the server did not see the connection close";
        EXPECT_EQ(server.connections(), 1);
    }
}

TEST(Program, StartedUnderAnotherNameBuildsTheSameWindow)
{
    FakeServer server;
    startServer(server);
    // The program sees a path ending in "player" as its own name, so its window has to come from
    // the table's fallback and not from a match on "korvo".
    Program program("127.0.0.1", server.port(), "player");
    ASSERT_TRUE(program.start());
    EXPECT_EQ(program.readLines(4), connectedLines);
    const int status = program.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(server.waitFinished());
}

TEST(Program, ReportsARefusedConnectionAndStaysUp)
{
    // Nothing listens on this port, so the connection is refused at once and no server is needed.
    const int port = FakeServer::unusedPort();
    Program program("127.0.0.1", port);
    ASSERT_TRUE(program.start());
    const Lines expected = {"Connected==0",
                            "Trying to connect...",
                            "MPD connection error",
                            " [error=15, errorCode=0, errorAt=0]",
                            " Reason: \"problems getting a response from \"127.0.0.1\" on port " +
                                std::to_string(port) + " : Connection refused\"",
                            "Disconnect()",
                            "Connected==0"};
    EXPECT_EQ(program.readLines(expected.size()), expected);
    // Disconnected already: ending prints nothing more.
    const int status = program.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Compared again after the exit: a second "Disconnect()" printed while ending would make the
    // list longer.
    EXPECT_EQ(program.lines, expected);
}

} // namespace
