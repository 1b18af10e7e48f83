// The library browser and Find in queue on a big server, over the loopback: the time from
// opening the browser to its sorted artists on screen for a database of 100,000 songs, from a
// tap on an artist to its albums and on an album to its songs, and from asking to the matches
// of a search in a queue of 100,000 songs. Prints each against its goal.
//
// The fake server answers from tables made before the clock starts, so that what is measured
// is korvo's part and the wire, as with a server that keeps its database indexed.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/browser/librarybrowser.h"
#include "controller/browser/queuefind.h"
#include "controller/session/session.h"
#include "tests/app/eventloop.h"
#include "tests/support/parallelserver.h"
#include "views/librarydialog.h"

namespace
{

const int songCount = 100000;
const int artistCount = 5000;
const int albumsPerArtist = 2;

std::string artistName(int artist)
{
    // Mixed case and accents, in no order, as a server without sorting sends them.
    static const char *const starts[] = {"Émile", "emma", "Beta", "zebra", "Ölaf", "charlie"};
    return std::string(starts[(artist * 7919) % 6]) + " " + std::to_string((artist * 7919) % 99991);
}

struct Library {
    std::string artists;
    std::map<std::string, std::string> songsOf;
    std::string queueSearch;
    std::vector<std::string> queue;
};

std::string songLines(int song, int artist, int pos)
{
    const int album = song / artistCount % albumsPerArtist;
    return "file: music/" + std::to_string(artist) + "/" + std::to_string(album) + "/" +
           std::to_string(song) + ".flac\nTitle: Song " + std::to_string(song) +
           "\nArtist: " + artistName(artist) + "\nAlbum: Album " + std::to_string(album) +
           "\nDate: " + std::to_string(1990 + album) + "\nTrack: " + std::to_string(song % 30) +
           "\nTime: 200\n" +
           (pos >= 0 ? "Pos: " + std::to_string(pos) + "\nId: " + std::to_string(pos + 1) + "\n"
                     : std::string());
}

std::unique_ptr<Library> makeLibrary()
{
    auto library = std::make_unique<Library>();
    for (int artist = 0; artist < artistCount; artist++)
        library->artists += "Artist: " + artistName(artist) + "\n";
    library->artists += "OK\n";
    for (int song = 0; song < songCount; song++) {
        const int artist = song % artistCount;
        library->songsOf["find \"artist\" \"" + artistName(artist) + "\""] +=
            songLines(song, artist, -1);
    }
    for (auto &entry : library->songsOf)
        entry.second += "OK\n";
    return library;
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

void report(const char *what, double ms, double goalMs)
{
    std::fprintf(stderr, "| %s | %.1f ms | <= %.0f ms | %s |\n", what, ms, goalMs,
                 ms <= goalMs ? "ok" : "SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::unique_ptr<Library> library = makeLibrary();
    const std::string wanted = "Song 76543";
    const std::string search = "playlistsearch any \"" + wanted + "\"";
    ParallelServer server([&](int, const std::string &line) -> std::string {
        if (line == "list artist")
            return library->artists;
        auto found = library->songsOf.find(line);
        if (found != library->songsOf.end())
            return found->second;
        if (line == search) {
            // The server's own scan of its queue.
            std::string answer;
            for (int pos = 0; pos < songCount; pos++)
                if (("Song " + std::to_string(pos)) == wanted)
                    answer += songLines(pos, pos % artistCount, pos);
            return answer + "OK\n";
        }
        return "OK\n";
    });
    server.start();
    Session session;
    session.setServer(QStringLiteral("127.0.0.1"), server.port());
    session.setTimeout(10.0);
    session.open();
    if (!runUntil([&] { return session.isReady(); }))
        return 1;

    std::fprintf(stderr, "| Measure (%d songs, %d artists) | korvo | goal | |\n", songCount,
                 artistCount);
    std::fprintf(stderr, "|---|---|---|---|\n");
    LibraryBrowser browser(
        session.main(), session.side(), [] { return 0; }, nullptr);
    QElapsedTimer clock;
    clock.start();
    browser.show();
    QListWidget *rows = browser.dialog()->rowList;
    if (!runUntil([&] { return rows->count() == artistCount; }, 30000))
        return 1;
    QCoreApplication::processEvents();
    report("Sorted artists on screen", msSince(clock), 1000);

    clock.restart();
    browser.open(rows->count() / 2);
    if (!runUntil([&] { return rows->count() == albumsPerArtist; }, 30000))
        return 1;
    QCoreApplication::processEvents();
    report("An artist's albums, with their songs read", msSince(clock), 300);

    clock.restart();
    browser.open(0);
    if (!runUntil([&] { return rows->count() == songCount / artistCount / albumsPerArtist; },
                  30000))
        return 1;
    QCoreApplication::processEvents();
    report("An album's songs", msSince(clock), 300);

    QueueFind finder(session.side());
    clock.restart();
    finder.find(QString::fromStdString(wanted));
    if (!runUntil([&] { return finder.matches().size() == 1; }, 30000))
        return 1;
    report("A match in a queue of 100,000 songs", msSince(clock), 1000);
    delete browser.dialog();
    return 0;
}
