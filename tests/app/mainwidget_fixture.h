// Shared fixture of the main-window tests: application object, private settings, a fake
// server, the window under test and a capture of standard output.
#ifndef KORVO_TESTS_APP_MAINWIDGET_FIXTURE_H
#define KORVO_TESTS_APP_MAINWIDGET_FIXTURE_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "controller/session/session.h"
#include "controller/window/mainwidget.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "tests/app/panelprobe.h"
#include "tests/app/testapplication.h"
#include "tests/support/fakeserver.h"
#include "views/generalui.h"

// Redirects the process's standard output (or another descriptor, such as standard error)
// into a temporary file between start() and stop(), so that a test can compare the exact
// lines the code under test printed.
class StdoutCapture
{
public:
    explicit StdoutCapture(int descriptor = STDOUT_FILENO) : descriptor(descriptor) {}
    ~StdoutCapture()
    {
        if (saved >= 0)
            stop();
    }

    void start()
    {
        fflush(stdout);
        fflush(stderr);
        file = tmpfile();
        saved = dup(descriptor);
        dup2(fileno(file), descriptor);
    }

    // Restores standard output and returns everything written since start().
    std::string stop()
    {
        fflush(stdout);
        fflush(stderr);
        dup2(saved, descriptor);
        close(saved);
        saved = -1;
        std::string text;
        rewind(file);
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        fclose(file);
        file = nullptr;
        return text;
    }

    // stop(), cut into lines without their line feeds.
    std::vector<std::string> stopLines()
    {
        std::string text = stop();
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                lines.push_back(text.substr(start));
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

private:
    int descriptor;
    FILE *file = nullptr;
    int saved = -1;
};

// One application object for the whole test program, and settings in a private directory
// so that no test reads or writes the user's own.
inline void ensureTestApplication()
{
    static int argc = 1;
    static char name[] = "korvo-test";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance() != nullptr)
        return;
    static QTemporaryDir settingsDir;
    makeTestApplication(argc, argv, settingsDir);
}

// Starts a test with empty settings.
inline void clearTestSettings()
{
    ensureTestApplication();
    QSettings settings;
    settings.clear();
    settings.sync();
}

// Answers of a server, as the fake server sends them.
inline std::string statusAnswer(const std::string &state, int song = 0, int elapsed = 0,
                                int total = 0, long long version = 1)
{
    std::string text = "volume: 50\nrepeat: 0\nrandom: 0\nplaylist: " + std::to_string(version) +
                       "\nplaylistlength: 3\nxfade: 0\nstate: " + state + "\n";
    if (state != "stop")
        text += "song: " + std::to_string(song) + "\ntime: " + std::to_string(elapsed) + ":" +
                std::to_string(total) + "\n";
    return text + "OK\n";
}

struct SongTags {
    std::string file;
    std::string title;
    std::string artist;
    std::string album;
};

inline std::string songLines(const SongTags &song, int pos)
{
    std::string text = "file: " + song.file + "\n";
    if (!song.artist.empty())
        text += "Artist: " + song.artist + "\n";
    if (!song.title.empty())
        text += "Title: " + song.title + "\n";
    if (!song.album.empty())
        text += "Album: " + song.album + "\n";
    return text + "Time: 200\nPos: " + std::to_string(pos) + "\nId: " + std::to_string(pos + 10) +
           "\n";
}

inline std::string currentSongAnswer(const SongTags &song, int pos = 0)
{
    return songLines(song, pos) + "OK\n";
}

inline std::string playlistAnswer(const std::vector<SongTags> &songs)
{
    std::string text;
    for (size_t i = 0; i < songs.size(); i++)
        text += songLines(songs[i], (int)i);
    return text + "OK\n";
}

// The three-song playlist most tests use.
inline std::vector<SongTags> threeSongs()
{
    return {{"a.mp3", "Song A", "Artist", "Album"},
            {"b.mp3", "Song B", "Artist", "Album"},
            {"c.mp3", "Song C", "Artist", "Album"}};
}

// How a server with the three songs answers a line, with the status given.
inline std::string threeSongReply(const std::string &line, const std::string &status)
{
    if (line == "status")
        return status;
    if (line == "currentsong")
        return currentSongAnswer(threeSongs()[0]);
    if (line == "playlistinfo \"-1\"")
        return playlistAnswer(threeSongs());
    return "OK\n";
}

class MainWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearTestSettings();
        server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
        server.setAnswer("currentsong", currentSongAnswer(threeSongs()[0]));
        server.setAnswer("playlistinfo \"-1\"", playlistAnswer(threeSongs()));
    }

    void TearDown() override
    {
        widget.reset();
        QCoreApplication::processEvents();
    }

    // Points the settings at a host and port for the next window.
    static void storeServer(const QString &host, int port)
    {
        QSettings settings;
        settings.setValue("Host/hostname", host);
        settings.setValue("Host/port", port);
        settings.sync();
    }

    // A server that greets and then answers every command from its table until closed.
    void startTableServer()
    {
        server.greet().serveTable();
        server.start();
        storeServer("127.0.0.1", server.port());
    }

    // Builds the window; its connection attempt is still pending.
    void createWidget()
    {
        widget.reset(new MainWidget);
        panel = widget->findChild<GeneralUI *>();
        ASSERT_NE(panel, nullptr);
    }

    // Builds the window and lets the event loop run the connection attempt it scheduled.
    void createAndConnect()
    {
        createWidget();
        runAttempt();
    }

    // Lets the event loop start the attempt that the window scheduled, and run it to its end.
    void runAttempt()
    {
        QCoreApplication::processEvents();
        settle();
    }

    // Runs the event loop until the window's session has nothing under way: no attempt, no
    // request waiting or in flight. The slots only queue their exchanges; this is where a
    // test waits for them.
    void settle(int timeoutMs = 30000)
    {
        if (widget == nullptr)
            return;
        Session *session = widget->session();
        if (!runUntil([session] { return session->isIdle(); }, timeoutMs))
            ADD_FAILURE() << "the session did not come to rest";
    }

    bool isConnected() const { return panel->prevButton->isEnabled(); }

    QString noticeText() const { return shownNotice(widget.get()); }

    std::vector<std::string> entryTexts() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < panel->playlistView->count(); row++)
            texts.push_back(panel->playlistView->item(row)->text().toStdString());
        return texts;
    }

    // Rows whose entry shows the current-song icon.
    std::vector<int> markedRows() const { return ::markedRows(panel->playlistView); }

    // Processes events until the condition holds or the time runs out.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
    {
        return runUntil(condition, timeoutMs);
    }

    // The lines the server received after the greeting, without the ones a tick sends.
    std::vector<std::string> commandsBesidesPolling() const
    {
        std::vector<std::string> lines;
        for (const std::string &line : server.receivedLines())
            if (line != "status" && line != "currentsong" && line != "playlistinfo \"-1\"")
                lines.push_back(line);
        return lines;
    }

    FakeServer server;
    std::unique_ptr<MainWidget> widget;
    GeneralUI *panel = nullptr;
    StdoutCapture output;
};

#endif
