// How late a 10 ms timer on the GUI thread runs, at worst, while the window's session reads
// from a trickling server, rides out a stall, waits on a server that never greets, and loads
// a 100,000-song queue. Prints one figure per scenario; the target is 50 ms each.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/latenessprobe.h"
#include "controller/session/connectionsettings.h"
#include "controller/window/mainwidget.h"
#include "controller/session/session.h"
#include "tests/app/testapplication.h"
#include "tests/support/fakeserver.h"
#include "views/generalui.h"

namespace
{

void storeServer(int port, double timeout)
{
    QSettings settings;
    settings.clear();
    settings.sync();
    writeServerAddress({QStringLiteral("127.0.0.1"), port});
    if (timeout != 1.0)
        writeConnectionSettings({false, timeout, QString()});
}

std::string status(long long version = 1)
{
    return "volume: 50\nrepeat: 0\nrandom: 0\nplaylist: " + std::to_string(version) +
           "\nplaylistlength: 3\nstate: play\nsong: 0\ntime: 10:200\nOK\n";
}

const std::string song =
    "file: a.mp3\nTitle: A\nArtist: B\nAlbum: C\nTime: 200\nPos: 0\nId: 1\nOK\n";

// What the ticks after the measured one are answered with.
void serveLater(FakeServer &server)
{
    server.setAnswer("status", status(2));
    server.setAnswer("currentsong", song);
}

struct Window {
    std::unique_ptr<MainWidget> widget;
    GeneralUI *panel = nullptr;
    bool connected() const { return panel->prevButton->isEnabled(); }
    bool idle() const { return widget->session()->isIdle(); }
};

Window open()
{
    Window window;
    window.widget.reset(new MainWidget);
    window.panel = window.widget->findChild<GeneralUI *>();
    window.widget->resize(480, 800);
    window.widget->show();
    return window;
}

// Connects with this time-out, then measures one tick, which the server's script makes
// slow; -1 when the window did not connect or did not stay connected.
double slowTick(FakeServer &server, double timeout)
{
    server.start();
    storeServer(server.port(), timeout);
    Window window = open();
    if (!runEventsUntil([&] { return window.connected() && window.idle(); }, 10000))
        return -1;
    LatenessProbe probe;
    window.widget->updateStatus();
    runEventsUntil([&] { return window.idle(); }, 30000);
    return window.connected() ? probe.worstMs() : -1;
}

// Connects, then measures one tick whose status answer comes a byte every half second.
double trickle()
{
    FakeServer server;
    serveLater(server);
    server.greet()
        .answer("status\n", status())
        .answer("currentsong\n", song)
        .answer("playlistinfo \"-1\"\n", "OK\n")
        .expect("status\n")
        .sendInPieces("state: play\nOK\n", 1, 500)
        .answer("currentsong\n", song)
        .answer("playlistinfo \"-1\"\n", "OK\n")
        .serveTable();
    return slowTick(server, 1.0);
}

// A five-second stall of the status answer, with a time-out of ten seconds.
double stall()
{
    FakeServer server;
    serveLater(server);
    server.greet()
        .answer("status\n", status())
        .answer("currentsong\n", song)
        .answer("playlistinfo \"-1\"\n", "OK\n")
        .answerLate("status\n", 5000, status(2))
        .answer("currentsong\n", song)
        .answer("playlistinfo \"-1\"\n", "OK\n")
        .serveTable();
    return slowTick(server, 10.0);
}

// A server that accepts and never greets: the attempt gives up after its time-out.
double silent()
{
    FakeServer server;
    server.hold();
    server.start();
    storeServer(server.port(), 1.0);
    LatenessProbe probe;
    Window window = open();
    QCoreApplication::processEvents();
    runEventsUntil([&] { return window.idle(); }, 10000);
    return window.connected() ? -1 : probe.worstMs();
}

// Connecting to a server whose queue holds 100,000 songs, until every row is shown.
double bigQueue()
{
    std::string playlist;
    const int songs = 100000;
    for (int i = 0; i < songs; i++) {
        const std::string n = std::to_string(i);
        playlist += "file: music/" + n + ".flac\nTitle: Song " + n + "\nArtist: Artist " + n +
                    "\nAlbum: Album\nTime: 200\nPos: " + n + "\nId: " + n + "\n";
    }
    playlist += "OK\n";
    FakeServer server;
    server.setAnswer("status", status(7));
    server.setAnswer("currentsong", song);
    server.setAnswer("playlistinfo \"-1\"", playlist);
    server.greet().serveTable();
    server.start();
    storeServer(server.port(), 1.0);
    LatenessProbe probe;
    Window window = open();
    QCoreApplication::processEvents();
    runEventsUntil([&] { return window.panel->playlistView->count() == songs && window.idle(); },
                   60000);
    return window.panel->playlistView->count() == songs ? probe.worstMs() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir settingsDir;
    std::unique_ptr<QtopiaApplication> app(makeTestApplication(argc, argv, settingsDir));
    struct Scenario {
        const char *name;
        double (*run)();
    } scenarios[] = {
        {"trickling server, a byte every 0.5 s", trickle},
        {"5 s stall with time-out 10", stall},
        {"silent server while connecting", silent},
        {"loading a 100,000-song queue", bigQueue},
    };
    double results[4];
    for (int i = 0; i < 4; i++)
        results[i] = scenarios[i].run();
    // The window's own lines went to standard output; the figures go to standard error.
    fprintf(stderr, "\nWorst lateness of a 10 ms timer on the GUI thread (target: 50 ms)\n");
    bool met = true;
    for (int i = 0; i < 4; i++) {
        if (results[i] < 0)
            fprintf(stderr, "  %-40s  failed: the session did not do what it should\n",
                    scenarios[i].name);
        else
            fprintf(stderr, "  %-40s  %7.1f ms\n", scenarios[i].name, results[i]);
        met = met && results[i] >= 0 && results[i] <= 50.0;
    }
    return met ? 0 : 1;
}
