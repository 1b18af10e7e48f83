// The controller's playlist rebuild and status tick, against a bare list widget and a short
// playlist, both fed by the fake server.
#include "bench/harness.h"
#include "bench/playlistdata.h"
#include "controller/session/session.h"
#include "controller/window/mainwidget.h"
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace
{

// Runs the event loop until the window's exchanges are over: the slots only queue them. The
// loop waits for the next event, as the program's own does (and as the floor waits in its
// reads), rather than spinning and taking a core from the server's thread; a timer wakes it
// to look at the clock.
void settle(MainWidget *widget)
{
    Session *session = widget->session();
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(50);
    while (!session->isIdle() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!session->isIdle())
        benchFail("the session did not come to rest");
}

const char playlistLine[] = "playlistinfo \"-1\"";

// A fake server that serves a playlist of a given size, with a status that never changes,
// and the windowed reads of a big one on the side connection, as a server does.
std::unique_ptr<FakeServer> playlistServer(int songs)
{
    auto server = std::make_unique<FakeServer>();
    server->setAnswer(playlistLine, benchPlaylistAnswer(songs));
    server->setAnswer("status", benchStatusAnswer(songs, 7, 0));
    server->setAnswer("currentsong", benchCurrentSongAnswer(0));
    server->serveSideConnections([songs](const std::string &line) {
        std::string answer;
        return benchWindowAnswer(line, songs, &answer) ? answer : std::string("OK\n");
    });
    server->greet().serveTable();
    server->start();
    return server;
}

// True once every entry of the view shows its song: the whole read has filled it, or the
// windowed reads have read every row.
bool filled(QListWidget *view, int songs)
{
    if (view->count() != songs)
        return false;
    for (int row = songs - 1; row >= 0; row--)
        if (view->item(row)->text().isEmpty())
            return false;
    return true;
}

// Points the controller's settings at `port`; the constructor reads them.
void writeSettings(int port)
{
    QString directory = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Lumeth";
    QDir().mkpath(directory);
    QFile file(directory + "/korvo.conf");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        benchFail("cannot write the settings");
    file.write(QString("[Host]\nhostname=127.0.0.1\nport=%1\n").arg(port).toUtf8());
}

struct Controller {
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<MainWidget> widget;
    QListWidget *view = nullptr;
};

// A shown controller that has connected by itself, as the program does, and has loaded
// its playlist; one per playlist size, kept for every run.
Controller &controller(int songs)
{
    static std::map<int, std::unique_ptr<Controller>> controllers;
    std::unique_ptr<Controller> &slot = controllers[songs];
    if (slot)
        return *slot;
    if (controllers.size() == 1)
        benchAtEnd([] { controllers.clear(); });
    slot = std::make_unique<Controller>();
    slot->server = playlistServer(songs);
    writeSettings(slot->server->port());
    slot->widget = std::make_unique<MainWidget>();
    slot->widget->show();
    slot->view = slot->widget->findChild<QListWidget *>();
    if (!slot->view)
        benchFail("the main window has no playlist view");
    QElapsedTimer waited;
    waited.start();
    while (!filled(slot->view, songs) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!filled(slot->view, songs))
        benchFail("the controller did not load its playlist");
    // The first tick after connecting rebuilds the view once more; after it the playlist
    // version is known and ticks leave the view alone.
    settle(slot->widget.get());
    slot->widget->updateStatus();
    settle(slot->widget.get());
    return *slot;
}

void updatePlaylist(benchmark::State &state)
{
    int songs = (int)state.range(0);
    Controller &c = controller(songs);
    for (auto _ : state) {
        c.widget->updatePlaylist();
        settle(c.widget.get());
        if (c.view->count() != songs)
            benchFail("updatePlaylist lost entries");
    }
}

struct BareList {
    std::unique_ptr<FakeServer> server;
    MpdConnection *conn = nullptr;
    std::unique_ptr<QListWidget> list;
};

BareList &bareList(int songs)
{
    static std::map<int, std::unique_ptr<BareList>> lists;
    std::unique_ptr<BareList> &slot = lists[songs];
    if (slot)
        return *slot;
    if (lists.size() == 1)
        benchAtEnd([] {
            for (auto &entry : lists)
                mpdClose(entry.second->conn);
            lists.clear();
        });
    slot = std::make_unique<BareList>();
    slot->server = playlistServer(songs);
    slot->conn = mpdOpen("127.0.0.1", slot->server->port(), 1.0f);
    if (slot->conn->error)
        benchFail("the floor cannot connect to the fake server");
    slot->list = std::make_unique<QListWidget>();
    // Rows of one size, as the program's view has them: otherwise the floor's layout would
    // measure each text, which costs many times the rest of the floor.
    slot->list->setUniformItemSizes(true);
    slot->list->show();
    QApplication::processEvents();
    return *slot;
}

// The floor: the same answer read with the same client into a list widget with the same
// texts, without icons and without anything else the controller does.
void bareListFloor(benchmark::State &state)
{
    int songs = (int)state.range(0);
    BareList &b = bareList(songs);
    for (auto _ : state) {
        b.list->clear();
        mpdSendPlaylistInfo(b.conn, -1);
        while (MpdEntity *entity = mpdNextEntity(b.conn)) {
            if (entity->kind == MpdEntitySong) {
                const MpdSong *song = entity->song;
                QString text = QString::fromUtf8(song->title ? song->title : song->file);
                // Appending an item made without a view: an item constructed into the view
                // announces its text as a change, which makes each append cost a search
                // through the whole list.
                b.list->addItem(text.simplified());
            }
            mpdReleaseEntity(entity);
        }
        // A list shows its new rows once it has laid them out, at the next turn of the event
        // loop, and painted them, at the window's next update; the controller's rebuild,
        // timed until the session is idle, does both too.
        QApplication::processEvents();
        b.list->repaint();
        if (b.conn->error || b.list->count() != songs)
            benchFail("the floor read the playlist wrongly");
    }
}

void updateStatus(benchmark::State &state)
{
    Controller &c = controller((int)state.range(0));
    int songs = c.view->count();
    for (auto _ : state) {
        c.widget->updateStatus();
        settle(c.widget.get());
    }
    if (c.view->count() != songs)
        benchFail("a tick with an unchanged playlist changed the view");
}

} // namespace

void registerViewBenchmarks()
{
    for (int songs : {BenchMediumPlaylist, BenchLargePlaylist}) {
        benchConfigure(
            benchmark::RegisterBenchmark("B2_view/floor_bare_list", bareListFloor)->Arg(songs),
            benchmark::kMillisecond, 35, 0.1);
        benchConfigure(
            benchmark::RegisterBenchmark("B2_view/updatePlaylist", updatePlaylist)->Arg(songs),
            benchmark::kMillisecond, 35, 0.1);
    }
    for (int songs : {BenchSmallPlaylist, BenchLargePlaylist})
        benchConfigure(
            benchmark::RegisterBenchmark("B3_tick/updateStatus", updateStatus)->Arg(songs),
            benchmark::kMicrosecond, 9, 0.3);
}
