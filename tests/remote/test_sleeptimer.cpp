// The sleep timer: each choice pauses the server once, on a clock the test moves.
#include "tests/app/controls_fixture.h"

#include "controller/remote/sleeptimer.h"

namespace
{

// Drives the sleep timer of a real widget against a fake server and counts the pause commands that
// arrive there. Time is a plain number: useTestClock() hands it to the timer, and pass() adds to
// it and makes the timer check. The timer belongs to the widget, so a test connects first, then
// sets the clock, then chooses. The last test sets no clock, because there the song in the
// server's status decides.
const qint64 minuteMs = 60 * 1000;

class SleepTimerTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        server.setAnswer("single \"oneshot\"", "ACK [2@0] {single} incorrect arguments\n");
    }

    SleepTimer *timer() { return widget->sleepTimer(); }
    // The lambda reads the number at each call, so a later change to it reaches the timer without
    // setting the clock again.
    void useTestClock()
    {
        timer()->setClock([this] { return now; });
    }
    // Moves the test's clock on and lets the timer look.
    void pass(qint64 ms)
    {
        now += ms;
        timer()->check();
        settle();
    }
    long pauses() const
    {
        const Lines lines = sent();
        return std::count(lines.begin(), lines.end(), "pause \"1\"");
    }

    // In milliseconds. It is not set back between choices, so each one counts from wherever the
    // one before left it.
    qint64 now = 1000;
};

TEST_F(SleepTimerTest, EachMinuteChoicePausesOnceAtItsEndAndShowsTheTimeLeft)
{
    const std::vector<std::pair<SleepTimer::Choice, int>> choices = {{SleepTimer::In15Minutes, 15},
                                                                     {SleepTimer::In30Minutes, 30},
                                                                     {SleepTimer::In60Minutes, 60}};
    ServerState state;
    connectWith(state);
    useTestClock();
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.second);
        server.clearReceived();
        timer()->choose(choice.first);
        EXPECT_EQ(noticeText(),
                  "Sleep timer: pausing in " + std::to_string(choice.second) + " min");
        // For 15 minutes this passes 14 * 60000 - 1 = 839999 ms and leaves 60001, which the notice
        // rounds up to 2 min. The next step leaves 1 ms, still shown as 1 min, and the last one
        // lands exactly on the end, which already counts as over.
        pass((choice.second - 1) * minuteMs - 1);
        EXPECT_EQ(noticeText(), "Sleep timer: pausing in 2 min");
        EXPECT_EQ(pauses(), 0);
        pass(minuteMs);
        EXPECT_EQ(noticeText(), "Sleep timer: pausing in 1 min");
        EXPECT_EQ(pauses(), 0);
        pass(1);
        EXPECT_EQ(sent(), Lines{"pause \"1\""});
        // Once: later ticks and checks send nothing more.
        pass(10 * minuteMs);
        tick(state);
        EXPECT_EQ(pauses(), 1);
        EXPECT_EQ(timer()->choice(), SleepTimer::Off);
    }
    EXPECT_TRUE(isConnected());
}

TEST_F(SleepTimerTest, OffStopsTheTimerAndTheNotice)
{
    ServerState state;
    connectWith(state);
    useTestClock();
    timer()->choose(SleepTimer::In15Minutes);
    timer()->choose(SleepTimer::Off);
    EXPECT_EQ(noticeText(), "");
    // Five minutes beyond the choice's end, so a timer that was still running would have paused by
    // now.
    pass(20 * minuteMs);
    tick(state);
    EXPECT_EQ(pauses(), 0);
}

// The moment passes while the connection is lost: the pause goes at the first status after
// the reconnect.
TEST_F(SleepTimerTest, TheTimerSurvivesAReconnect)
{
    // Two connections are scripted before the start: the second one answers the reconnect.
    server.greet().serveTable().nextConnection().greet().serveTable();
    server.setAnswer("status", stateAnswer(ServerState()));
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    useTestClock();
    timer()->choose(SleepTimer::In15Minutes);
    widget->doDisconnect();
    settle();
    pass(16 * minuteMs);
    EXPECT_EQ(pauses(), 0);
    // From here on the count covers only what the new connection receives.
    server.clearReceived();
    widget->doConnect();
    settle();
    ASSERT_TRUE(isConnected());
    EXPECT_EQ(pauses(), 1);
    tick(ServerState());
    EXPECT_EQ(pauses(), 1);
}

// A server without "oneshot" (Mopidy refuses it) is paused when the song changes; one that
// has it stops by itself, and korvo sends no pause then.
TEST_F(SleepTimerTest, AfterThisSongBySongChangeOrByOneShot)
{
    struct Case {
        const char *greeting;
        bool oneShot;
    };
    for (const Case &test : {Case{"OK MPD 0.20.0\n", false}, Case{"OK MPD 0.23.5\n", true}}) {
        SCOPED_TRACE(test.greeting);
        FakeServer peer;
        if (test.oneShot)
            peer.setAnswer("single \"oneshot\"", "OK\n");
        peer.setAnswer("status", stateAnswer(ServerState()));
        peer.setAnswer("currentsong", currentSongAnswer(threeSongs()[0], 0));
        peer.greet(test.greeting).serveTable();
        peer.start();
        storeServer("127.0.0.1", peer.port());
        createAndConnect();
        ASSERT_TRUE(isConnected());
        peer.clearReceived();
        timer()->choose(SleepTimer::AfterThisSong);
        settle();
        EXPECT_EQ(noticeText(), "Sleep timer: pausing after this song");
        widget->updateStatus();
        settle();

        ServerState next;
        next.song = 1;
        // A server in one-shot mode reports that it stopped when the song ends, the other one
        // plays on.
        if (test.oneShot)
            next.state = "stop";
        peer.setAnswer("status", stateAnswer(next));
        peer.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
        widget->updateStatus();
        settle();
        widget->updateStatus();
        settle();
        Lines commands;
        // With the polling lines left out, the exact comparison also shows that the 0.20.0 server
        // is never asked for one-shot.
        for (const std::string &line : peer.receivedLines())
            if (line != "status" && line != "currentsong" && line != "playlistinfo \"-1\"")
                commands.push_back(line);
        if (test.oneShot)
            EXPECT_EQ(commands, Lines{"single \"oneshot\""});
        else
            EXPECT_EQ(commands, Lines{"pause \"1\""});
        EXPECT_EQ(timer()->choice(), SleepTimer::Off);
        EXPECT_TRUE(isConnected());
        // The widget goes before its peer, which lives for one round only.
        widget.reset();
    }
}

} // namespace
