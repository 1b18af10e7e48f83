// Following the server's change notices: the side connection waits in idle, the main one
// ticks once per notice, keeps itself alive with a status, and stays quiet while hidden.
#include "tests/app/mainwidget_fixture.h"

#include <QSettings>

#include "controller/session/session.h"
#include "controller/state/changefollower.h"

namespace
{

using Lines = std::vector<std::string>;

const char waitLine[] = "idle player mixer options playlist output";

class FollowTest : public MainWidgetTest
{
protected:
    void SetUp() override
    {
        MainWidgetTest::SetUp();
        QSettings settings;
        settings.setValue("Connection/followChanges", true);
        settings.sync();
    }

    // Connects with a side connection that waits, and forgets what the connect sent.
    void connectFollowing()
    {
        server.serveSideConnections();
        startTableServer();
        createWidget();
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([this] { return isConnected() && server.idlersNow() == 1; }));
        settle();
        server.clearReceived();
    }

    // Lets the event loop run for a while, as a server that stays paused does.
    static void idleFor(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        waitUntil([&clock, ms] { return clock.elapsed() >= ms; }, ms + 1000);
    }

    std::string label() const { return panel->infoLabel->text().toStdString(); }
    std::string timeText() const { return panel->progress->format().toStdString(); }
};

// Another client's changes each show after their notice, with one tick of the Parts' own
// requests on the main connection and nothing in between.
TEST_F(FollowTest, EachChangeOfAnotherClientShowsAfterItsNotice)
{
    connectFollowing();
    idleFor(1500);
    EXPECT_EQ(server.receivedLines(), Lines{});

    struct Change {
        const char *what;
        std::function<void()> make;
        const char *subsystem;
        std::function<bool()> shown;
    };
    std::vector<SongTags> four = threeSongs();
    four.push_back({"d.mp3", "Song D", "Artist", "Album"});
    const std::vector<Change> changes = {
        {"pause", [this] { server.setAnswer("status", statusAnswer("pause", 0, 10, 200, 1)); },
         "player", [this] { return panel->playButton->accessibleName() == "Play"; }},
        {"next",
         [this] {
             server.setAnswer("status", statusAnswer("play", 1, 0, 200, 1));
             server.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
         },
         "player", [this] { return label().find("Song B") != std::string::npos; }},
        {"volume", [this] { server.setAnswer("status", statusAnswer("play", 1, 3, 200, 1)); },
         "mixer",
         [this] {
             return server.receivedLines() == Lines{"status", "currentsong"};
         }},
        {"queue",
         [this, four] {
             server.setAnswer("status", statusAnswer("play", 1, 4, 200, 2));
             server.setAnswer("playlistinfo \"-1\"", playlistAnswer(four));
         },
         "playlist", [this] { return panel->playlistView->count() == 4; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        server.clearReceived();
        change.make();
        server.announce(change.subsystem);
        EXPECT_TRUE(waitUntil(change.shown));
        settle();
        const Lines lines = server.receivedLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "status");
        EXPECT_EQ(lines[1], "currentsong");
        EXPECT_LE(lines.size(), 3u);
    }
    EXPECT_EQ(server.idleBreaches(), 0);
    EXPECT_TRUE(isConnected());
}

// With nothing changing, the main connection carries only a status now and then, so that the
// server keeps it; the figures over a whole minute are the benchmark's.
TEST_F(FollowTest, QuietServerGetsOnlyTheKeepaliveStatus)
{
    connectFollowing();
    widget->follower()->setKeepaliveInterval(300);
    idleFor(1600);
    const Lines lines = server.receivedLines();
    EXPECT_GE(lines.size(), 1u);
    EXPECT_LE(lines.size(), 6u);
    for (const std::string &line : lines)
        EXPECT_EQ(line, "status");
    EXPECT_TRUE(isConnected());
}

// The progress bar's time moves by the phone's clock between notices.
TEST_F(FollowTest, TimeMovesOnByTheLocalClockWhilePlaying)
{
    connectFollowing();
    // Two seconds on at least (a late wake-up may pass a second over).
    EXPECT_TRUE(waitUntil(
        [this] {
            const std::string text = timeText();
            return text.size() > 4 && text.substr(1) >= std::string(":12 / 3:20") &&
                   text.substr(4) == " / 3:20";
        },
        6000))
        << timeText();
    EXPECT_EQ(server.receivedLines(), Lines{});
}

// A request on the side connection ends the wait with "noidle" first and waits again after
// it, and the wait outlasts the time-out, which bounds answers only.
TEST_F(FollowTest, SideRequestEndsTheWaitFirstAndTheWaitOutlastsTheTimeout)
{
    QSettings settings;
    settings.setValue("Connection/timeout", 0.2);
    settings.sync();
    connectFollowing();
    idleFor(800);
    EXPECT_EQ(server.idlersNow(), 1);
    bool answered = false;
    widget->session()->side()->command("ping\n", nullptr, [&answered](const RequestResult &result) {
        EXPECT_TRUE(result.ok());
        answered = true;
    });
    EXPECT_TRUE(waitUntil([&] { return answered && server.idlersNow() == 1; }));
    EXPECT_EQ(server.sideReceivedLines(), (Lines{waitLine, "noidle", "ping", waitLine}));
    EXPECT_EQ(server.idleBreaches(), 0);
    // Ended by a request, the wait saw no change: no tick followed.
    settle();
    EXPECT_EQ(server.receivedLines(), Lines{});
}

// A hidden window's main connection stays quiet; the notice is read on the side connection,
// so that the media player still shows it, and the window catches up when shown.
TEST_F(FollowTest, HiddenWindowLeavesTheMainConnectionQuiet)
{
    connectFollowing();
    widget->show();
    ASSERT_TRUE(waitUntil([this] { return widget->isVisible(); }));
    widget->hide();
    ASSERT_TRUE(waitUntil([this] { return widget->follower()->isHidden(); }));
    server.clearReceived();
    server.setAnswer("status", statusAnswer("pause", 1, 10, 200, 1));
    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
    server.announce("player");
    EXPECT_TRUE(waitUntil([this] { return label().find("Song B") != std::string::npos; }));
    settle();
    EXPECT_EQ(server.receivedLines(), Lines{});
    const Lines side = server.sideReceivedLines();
    EXPECT_EQ(Lines(side.end() - 3, side.end()), (Lines{"status", "currentsong", waitLine}));

    widget->show();
    EXPECT_TRUE(waitUntil([this] { return !server.receivedLines().empty(); }));
    settle();
    EXPECT_EQ(server.receivedLines()[0], "status");
    EXPECT_EQ(server.idleBreaches(), 0);
}

// A server that will not wait gets the polling back, and the notice says so in its words.
TEST_F(FollowTest, ServerRefusingIdleGetsPollingWithANotice)
{
    server.setIdleReply("ACK [5@0] {idle} unknown command \"idle\"\n");
    server.serveSideConnections();
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    EXPECT_TRUE(waitUntil(
        [this] { return noticeText().contains("korvo asks the server every second instead"); }));
    EXPECT_TRUE(noticeText().contains("unknown command"));
    server.clearReceived();
    EXPECT_TRUE(waitUntil(
        [this] {
            const Lines lines = server.receivedLines();
            return std::count(lines.begin(), lines.end(), "status") >= 2;
        },
        5000));
    EXPECT_TRUE(isConnected());
}

// A side connection lost during a wait opens again with the next wait, and one tick catches
// up with what its notices may have missed.
TEST_F(FollowTest, ALostSideConnectionWaitsAgainAndCatchesUp)
{
    server.setIdleReply(FakeServer::closeReply);
    server.serveSideConnections();
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    ASSERT_TRUE(waitUntil(
        [this] { return server.sideConnections() >= 1 && server.openSideConnections() == 0; }));
    server.setIdleReply(std::string());
    server.clearReceived();
    EXPECT_TRUE(waitUntil([this] { return server.idlersNow() == 1; }, 10000));
    EXPECT_TRUE(waitUntil([this] { return !server.receivedLines().empty(); }, 5000));
    settle();
    EXPECT_EQ(server.receivedLines()[0], "status");
    // And it follows again.
    server.clearReceived();
    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[2], 2));
    server.announce("player");
    EXPECT_TRUE(waitUntil([this] { return label().find("Song C") != std::string::npos; }));
    EXPECT_TRUE(isConnected());
}

// Without the key nothing waits: no side connection opens and the ticks come every second.
TEST_F(FollowTest, WithoutTheKeyThePollingStays)
{
    QSettings settings;
    settings.remove("Connection/followChanges");
    settings.sync();
    server.serveSideConnections();
    startTableServer();
    createAndConnect();
    server.clearReceived();
    idleFor(2300);
    const Lines lines = server.receivedLines();
    EXPECT_GE(std::count(lines.begin(), lines.end(), "status"), 2);
    EXPECT_EQ(server.sideConnections(), 0);
}

} // namespace
