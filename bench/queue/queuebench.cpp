// The big queue against mopidy: the time from the first command to the first rows on screen
// for 1,000, 20,000 and 50,000 songs, the bytes read for one move in a queue of 50,000, and
// the worst lateness of a 10 ms timer on the GUI thread meanwhile. Prints a table.
//
// The reads go through the queue loader and the list sink that the window uses, over a
// requester that answers from the event loop as the session's side connection does.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/latenessprobe.h"
#include "bench/queue/mopidyserver.h"
#include "controller/queue/queuelistsink.h"
#include "controller/queue/queueloader.h"
#include "controller/queue/queuesongparser.h"
#include "tests/support/socketrequester.h"
#include "views/generalui.h"
#include "views/icons.h"

namespace
{

// The list sink, watched for the moment every row on screen shows its song.
class TimedSink : public QueueListSink
{
public:
    using QueueListSink::QueueListSink;
    QListWidget *list = nullptr;
    QElapsedTimer *clock = nullptr;
    qint64 firstRowsNs = -1;

    void rowsChanged() override
    {
        QueueListSink::rowsChanged();
        if (firstRowsNs < 0 && screenFilled())
            firstRowsNs = clock->nsecsElapsed();
    }
    bool screenFilled() const
    {
        int first = 0;
        int last = -1;
        visibleRows(&first, &last);
        if (last < first)
            return false;
        for (int row = first; row <= last; row++)
            if (list->item(row)->text().isEmpty())
                return false;
        return true;
    }
};

struct Status {
    int length = -1;
    long long version = -1;
};

// Asks for the status through the requester, and waits for it.
bool readStatus(Requester *requester, Status *status)
{
    bool done = false;
    bool ok = false;
    requester->request([](MpdConnection *conn) { mpdSendStatus(conn); },
                       [status](const MpdItem &item) {
                           if (item.kind != MpdItemPair)
                               return;
                           const std::string key(item.key, item.keyLength);
                           if (key == "playlistlength")
                               status->length = atoi(item.value);
                           else if (key == "playlist")
                               status->version = atoll(item.value);
                       },
                       [&](const RequestResult &result) {
                           ok = result.ok();
                           done = true;
                       });
    return runEventsUntil([&] { return done; }, 30000) && ok;
}

struct Load {
    double firstRowsMs = -1;
    double allRowsMs = -1;
    double worstLatenessMs = -1;
    double megabytes = -1;
};

// One load into a fresh window: a connection for the status and one for the reads, as the
// session has; the whole read of the queue at or below the loader's limit, the windows
// above it.
bool measureLoad(MopidyServer &server, Load *load, std::string *why)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new GeneralUI(&window);
    layout->addWidget(panel);
    window.resize(480, 800);
    window.show();
    QCoreApplication::processEvents();
    QListWidget *list = panel->playlistView;
    const QIcon current = loadIcon("media-playlist-current");
    const QIcon other = loadIcon("media-playlist-none");

    QElapsedTimer clock;
    LatenessProbe probe;
    clock.start();
    SocketRequester main("127.0.0.1", server.port());
    SocketRequester side("127.0.0.1", server.port());
    if (!main.isReady() || !side.isReady()) {
        *why = "cannot connect";
        return false;
    }
    TimedSink sink(list, current, other, [] { return 0; });
    sink.list = list;
    sink.clock = &clock;
    QueueRows rows;
    QueueLoader loader(&side, &rows, &sink);
    Status status;
    if (!readStatus(&main, &status)) {
        *why = "no status";
        return false;
    }
    if (loader.followStatus(status.length, status.version)) {
        if (!runEventsUntil([&] { return loader.isComplete(); }, 120000)) {
            *why = "the windowed read did not end";
            return false;
        }
    } else {
        // The whole read, as the window does for a queue this short.
        bool done = false;
        list->setUpdatesEnabled(false);
        auto parser = std::make_shared<QueueSongParser>([&](const QueueSong &song) {
            list->addItem(new QListWidgetItem(song.pos == 0 ? current : other, song.text));
            rows.append(song);
        });
        main.request([](MpdConnection *conn) { mpdSendPlaylistInfo(conn, -1); },
                     [parser](const MpdItem &item) { parser->take(item); },
                     [&](const RequestResult &) {
                         parser->finish();
                         list->setUpdatesEnabled(true);
                         done = true;
                     });
        if (!runEventsUntil([&] { return done; }, 120000)) {
            *why = "the whole read did not end";
            return false;
        }
        QCoreApplication::processEvents();
        sink.rowsChanged();
    }
    load->firstRowsMs = sink.firstRowsNs / 1e6;
    load->allRowsMs = clock.nsecsElapsed() / 1e6;
    load->worstLatenessMs = probe.worstMs();
    load->megabytes = (main.bytesRead + side.bytesRead) / 1e6;
    if (list->count() != status.length) {
        *why = "the list has " + std::to_string(list->count()) + " rows";
        return false;
    }
    return true;
}

// A queue read to its end, then one song moved by another client: what the loader reads to
// follow, and how long it takes.
bool measureMove(MopidyServer &server, Load *load, std::string *why)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new GeneralUI(&window);
    layout->addWidget(panel);
    window.resize(480, 800);
    window.show();
    QListWidget *list = panel->playlistView;
    const QIcon icon = loadIcon("media-playlist-none");
    SocketRequester main("127.0.0.1", server.port());
    SocketRequester side("127.0.0.1", server.port());
    QueueListSink sink(list, icon, icon, [] { return 0; });
    QueueRows rows;
    QueueLoader loader(&side, &rows, &sink);
    Status status;
    if (!readStatus(&main, &status) || !loader.followStatus(status.length, status.version) ||
        !runEventsUntil([&] { return loader.isComplete(); }, 120000)) {
        *why = "the queue was not read";
        return false;
    }
    const std::string last = MopidyServer::value(
        server.ask("playlistinfo \"" + std::to_string(status.length - 1) + "\""), "Id");
    if (server.ask("moveid \"" + last + "\" \"0\"") != "OK\n") {
        *why = "the move failed";
        return false;
    }
    main.bytesRead = 0;
    side.bytesRead = 0;
    QElapsedTimer clock;
    LatenessProbe probe;
    clock.start();
    if (!readStatus(&main, &status) || !loader.followStatus(status.length, status.version) ||
        !runEventsUntil([&] { return loader.isComplete(); }, 120000)) {
        *why = "the move was not followed";
        return false;
    }
    load->allRowsMs = clock.nsecsElapsed() / 1e6;
    load->worstLatenessMs = probe.worstMs();
    load->megabytes = (main.bytesRead + side.bytesRead) / 1e6;
    if (rows.idAt(0) != atoi(last.c_str())) {
        *why = "the moved song is not at the top";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    MopidyServer server;
    std::string why;
    if (!server.start(&why)) {
        fprintf(stderr, "queue benchmark: %s\n", why.c_str());
        return 1;
    }
    printf("| Measure | korvo | target | |\n|---|---:|---:|---|\n");
    auto row = [](const std::string &measure, double value, const char *unit, double target) {
        printf("| %s | %.1f %s | <= %.0f %s | %s |\n", measure.c_str(), value, unit, target, unit,
               value <= target ? "met" : "MISSED");
        fflush(stdout);
    };
    // The queue lengths to load, from the arguments or the three of the measure.
    std::vector<int> lengths;
    for (int i = 1; i < argc; i++)
        if (atoi(argv[i]) > 0)
            lengths.push_back(atoi(argv[i]));
    if (lengths.empty())
        lengths = {1000, 20000, 50000};
    for (int length : lengths) {
        if (!server.fillQueue(length, &why)) {
            fprintf(stderr, "queue benchmark: %s\n", why.c_str());
            return 1;
        }
        Load load;
        if (!measureLoad(server, &load, &why)) {
            fprintf(stderr, "queue benchmark, %d songs: %s\n", length, why.c_str());
            return 1;
        }
        const std::string songs = QLocale(QLocale::English).toString(length).toStdString();
        row("first rows on screen, " + songs + " songs", load.firstRowsMs, "ms", 1000);
        printf("| every row read, %s songs | %.1f ms, %.1f MB | | |\n", songs.c_str(),
               load.allRowsMs, load.megabytes);
        row("worst lateness, loading " + songs + " songs", load.worstLatenessMs, "ms", 50);
    }
    // The move in the last queue loaded, which is 50,000 songs long unless told otherwise.
    Load move;
    if (!measureMove(server, &move, &why)) {
        fprintf(stderr, "queue benchmark, move: %s\n", why.c_str());
        return 1;
    }
    const std::string songs = QLocale(QLocale::English).toString(lengths.back()).toStdString();
    row("read for one move, " + songs + " songs", move.megabytes, "MB", 3);
    printf("| the move shown, %s songs | %.1f ms | | |\n", songs.c_str(), move.allRowsMs);
    row("worst lateness, following the move", move.worstLatenessMs, "ms", 50);
    return 0;
}
