// What following the server's change notices saves against polling, on the fake server:
// the commands on the main connection and the process's CPU time over a minute with the
// server paused, and how soon another client's change shows. Run one mode per process
// (both at once is fine): korvo_followbench poll|follow [seconds] [mopidy]. Against mopidy
// (the demo server, started here) the commands are counted by a proxy in front of it, and the
// change is another client's volume, shown once the tick after its notice has read it.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "controller/session/connectionsettings.h"
#include "controller/session/session.h"
#include "controller/window/mainwidget.h"
#include "tests/app/eventloop.h"
#include "tests/app/lineproxy.h"
#include "tests/app/testapplication.h"
#include "tests/support/demoserver.h"
#include "tests/support/fakeserver.h"
#include "views/generalui.h"

namespace
{

std::string status(const char *state, long long version)
{
    return std::string("volume: 50\nrepeat: 0\nrandom: 0\nplaylist: ") + std::to_string(version) +
           "\nplaylistlength: 1\nstate: " + state + "\nsong: 0\nsongid: 1\ntime: 10:200\nOK\n";
}

std::string song(const char *title)
{
    return std::string("file: a.mp3\nTitle: ") + title +
           "\nArtist: B\nAlbum: C\nTime: 200\nPos: 0\nId: 1\nOK\n";
}

// The window's own thread, where korvo does all its work; the fake server's threads in the
// same process are not korvo's cost.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The event loop left to itself, as in the program: it sleeps until something is due.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const bool follow = argc > 1 && strcmp(argv[1], "follow") == 0;
    const int seconds = argc > 2 ? atoi(argv[2]) : 60;
    QTemporaryDir settingsDir;
    makeTestApplication(argc, argv, settingsDir);

    const bool onMopidy = argc > 3 && strcmp(argv[3], "mopidy") == 0;
    FakeServer server;
    DemoServer demo;
    std::unique_ptr<LineProxy> proxy;
    if (onMopidy) {
        std::string why;
        if (!demo.start(&why)) {
            fprintf(stderr, "no mopidy: %s\n", why.c_str());
            return 1;
        }
        proxy.reset(new LineProxy(demo.port()));
        writeServerAddress({QStringLiteral("127.0.0.1"), proxy->port()});
    } else {
        server.setAnswer("status", status("pause", 1));
        server.setAnswer("currentsong", song("A"));
        server.setAnswer("playlistinfo \"-1\"", song("A"));
        server.serveSideConnections();
        server.greet().serveTable();
        server.start();
        writeServerAddress({QStringLiteral("127.0.0.1"), server.port()});
    }
    QSettings().setValue("Connection/followChanges", follow);
    auto mainCommands = [&]() -> size_t {
        return onMopidy ? proxy->linesOf(0).size() : server.receivedLines().size();
    };

    MainWidget widget;
    widget.resize(480, 800);
    widget.show();
    GeneralUI *panel = widget.findChild<GeneralUI *>();
    if (!runUntil([&] { return panel->prevButton->isEnabled() && widget.session()->isIdle(); },
                  10000)) {
        fprintf(stderr, "no connection\n");
        return 1;
    }
    // The connect's own reads are not counted.
    runFor(1500);
    if (onMopidy)
        proxy->clear();
    else
        server.clearReceived();
    const double cpuBefore = cpuSeconds();
    runFor(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const size_t commands = mainCommands();

    // Another client's change: the time from the server's new state to the window's.
    QElapsedTimer shown;
    if (onMopidy) {
        QTcpSocket other;
        other.connectToHost(QStringLiteral("127.0.0.1"), (quint16)demo.port());
        other.waitForConnected(5000);
        other.waitForReadyRead(5000);
        other.readAll();
        const size_t before = proxy->linesOf(0).count("currentsong");
        shown.start();
        other.write("setvol \"31\"\n");
        other.waitForBytesWritten(5000);
        runUntil(
            [&] {
                return (size_t)proxy->linesOf(0).count("currentsong") > before &&
                       widget.session()->isIdle();
            },
            5000);
    } else {
        server.setAnswer("currentsong", song("Z"));
        server.setAnswer("status", status("play", 1));
        shown.start();
        server.announce("player");
        runUntil([&] { return panel->infoLabel->text().contains("Z"); }, 5000);
    }
    printf("%s%s: %zu commands on the main connection in %d s paused, CPU %.3f s on the window's "
           "thread, change shown after %lld ms\n",
           follow ? "follow" : "poll", onMopidy ? " (mopidy)" : "", commands, seconds, cpu,
           (long long)shown.elapsed());
    return 0;
}
