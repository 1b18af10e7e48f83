// Staying connected to a real MPD-protocol server (mopidy): reconnecting by itself after the
// server restarts, a server's password, and a time-out long enough for a large queue.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controller/session/connectionsettings.h"
#include "controller/window/mainwidget.h"
#include "tests/app/eventloop.h"
#include "tests/app/panelprobe.h"
#include "tests/interop/mopidypeer.h"
#include "tests/interop/mopidywindow.h"
#include "views/generalui.h"

namespace
{

class MopidyConnection : public MopidyWindowTest
{
protected:
    QString noticeText() const { return shownNotice(widget.get()); }

    bool labelShows(const std::string &title) const
    {
        return panel->infoLabel->text().contains(QString::fromStdString(title));
    }
};

TEST_F(MopidyConnection, ReconnectsByItselfWhenTheServerIsBackOnTheSamePort)
{
    writeConnectionSettings({true, 1.0, QString()});
    queueSongs(0, 3);
    ASSERT_TRUE(mopidy().ask("play \"0\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 0));
    createWidget();
    ASSERT_TRUE(runUntil([&] { return isConnected() && labelShows(MopidyPeer::titlesA[0]); }));
    const int port = mopidy().port();

    // The server goes away and comes back while the window runs its event loop.
    std::atomic<bool> restarted{false};
    std::string why;
    bool started = false;
    std::thread restart([&] {
        started = mopidy().restart(&why);
        restarted = true;
    });
    const bool noticed = runUntil([&] { return !isConnected(); }, 30000);
    runUntil([&] { return restarted.load(); }, 200000);
    restart.join();
    ASSERT_TRUE(noticed) << "the window never saw the server go";
    ASSERT_TRUE(started) << why;
    ASSERT_EQ(mopidy().port(), port);

    // The back-off reaches the new server within its first waits (1 + 2 + 4 + 8 + 16 s).
    ASSERT_TRUE(runUntil([&] { return isConnected(); }, 45000)) << noticeText().toStdString();
    EXPECT_EQ(noticeText().toStdString(), "");

    // The new server starts empty; the panel follows what it plays.
    queueSongs(0, 3);
    ASSERT_TRUE(mopidy().ask("play \"1\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 1));
    EXPECT_TRUE(runUntil([&] {
        return panel->playlistView->count() == 3 &&
               markedRows(panel->playlistView) == std::vector<int>{1} &&
               labelShows(MopidyPeer::titlesA[1]);
    })) << panel->infoLabel->text().toStdString();
}

TEST_F(MopidyConnection, APasswordServerTakesTheRightPasswordAndRefusesAWrongOne)
{
    MopidyPeer guarded("korvo test pass");
    std::string why;
    ASSERT_TRUE(guarded.start(&why)) << why;
    ASSERT_TRUE(guarded.ask("add " + MopidyPeer::quote(mopidy().libraryUris().at(0))).ok);
    storeServerAddress(guarded.port());

    writeConnectionSettings({false, 1.0, QStringLiteral("korvo test pass")});
    createWidget();
    ASSERT_TRUE(runUntil([&] { return isConnected() && panel->playlistView->count() == 1; }))
        << noticeText().toStdString();
    EXPECT_EQ(noticeText().toStdString(), "");
    widget.reset();

    writeConnectionSettings({false, 1.0, QStringLiteral("not the pass")});
    createWidget();
    ASSERT_TRUE(runUntil([&] { return !noticeText().isEmpty(); }));
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(noticeText().toStdString(), "The server refused the password");
    widget.reset();

    // Without a password the server's own refusal of the first status is shown.
    writeConnectionSettings({false, 1.0, QString()});
    createWidget();
    ASSERT_TRUE(runUntil([&] { return !noticeText().isEmpty(); }));
    EXPECT_FALSE(isConnected());
    EXPECT_TRUE(noticeText().contains("permission")) << noticeText().toStdString();
    widget.reset();
    guarded.stop();
}

// A queue this large takes the server a while to begin its answer: with a longer time-out
// the window loads it and goes on following playback.
TEST_F(MopidyConnection, ATenThousandSongQueueLoadsWithALongerTimeout)
{
    const int queueLength = 10000;
    // Doubling through a stored playlist builds the queue in a few commands.
    queueSongs(0, 6);
    for (int length = 6; length < queueLength;) {
        const int more = std::min(length, queueLength - length);
        mopidy().ask("rm \"korvo-large\"");
        ASSERT_TRUE(mopidy().ask("save \"korvo-large\"").ok);
        ASSERT_TRUE(mopidy().ask("load \"korvo-large\" \"0:" + std::to_string(more) + "\"").ok);
        length += more;
    }
    mopidy().ask("rm \"korvo-large\"");
    ASSERT_EQ(mopidy().ask("status").number("playlistlength"), queueLength);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(mopidy().ask("playlistinfo \"-1\"").ok);
    printf("playlistinfo of %d songs on mopidy: %lld ms\n", queueLength,
           (long long)clock.elapsed());
    ASSERT_TRUE(mopidy().ask("play \"2\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 2));

    writeConnectionSettings({false, 10.0, QString()});
    clock.restart();
    createWidget();
    ASSERT_TRUE(runUntil([&] { return panel->playlistView->count() == queueLength; }, 60000))
        << noticeText().toStdString();
    printf("the window showed the %d songs after %lld ms\n", queueLength,
           (long long)clock.elapsed());
    EXPECT_TRUE(isConnected());

    ASSERT_TRUE(mopidy().ask("play \"9999\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 9999));
    EXPECT_TRUE(runUntil(
        [&] {
            return markedRows(panel->playlistView) == std::vector<int>{9999} &&
                   labelShows(MopidyPeer::titlesA[9999 % 6]);
        },
        20000))
        << panel->infoLabel->text().toStdString();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText().toStdString(), "");
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowTests(argc, argv);
}
