// The volume keys, the time on the progress bar and seeking on it, against the fake server.
#include "tests/app/controls_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "controller/remote/volumekeys.h"
#include "views/feedbackoverlay.h"
#include "views/noticebar.h"
#include "views/progressseeker.h"

namespace
{

class VolumeKeyTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        connectWith(FakeServerState());
        widget->show();
        panel->playlistView->setFocus();
        // The window's activation gives the list its focus, and the list then makes its
        // first entry current; the keys must leave the list as that leaves it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        settle();
        panel->playlistView->setCurrentRow(-1);
    }

    // A press as a held key repeats it.
    void pressRepeated(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(panel->playlistView, &press);
    }
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *line;
};

TEST_F(VolumeKeyTest, EachVolumeKeySendsItsStep)
{
    const std::vector<KeyCase> cases = {
        {Qt::Key_VolumeUp, Qt::NoModifier, "volume +5"},
        {Qt::Key_Plus, Qt::NoModifier, "volume +5"},
        {Qt::Key_Plus, Qt::KeypadModifier, "volume +5"},
        {Qt::Key_VolumeDown, Qt::NoModifier, "volume -5"},
        {Qt::Key_Minus, Qt::NoModifier, "volume -5"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.line);
        server.clearReceived();
        output.start();
        QTest::keyClick(panel->playlistView, c.key, c.modifiers);
        settle();
        EXPECT_EQ(output.stop(), "");
        EXPECT_EQ(sent(), (Lines{c.line}));
    }
    // The list did not take the keys as the start of a search.
    EXPECT_EQ(panel->playlistView->currentRow(), -1);
    EXPECT_TRUE(isConnected());
}

TEST_F(VolumeKeyTest, HeldKeyStepsAtMostSixTimesASecond)
{
    QTest::keyPress(panel->playlistView, Qt::Key_VolumeUp);
    settle();
    for (int i = 0; i < 20; i++)
        pressRepeated(Qt::Key_VolumeUp);
    settle();
    EXPECT_EQ(sent(), (Lines{"volume +5"}));

    QThread::msleep(VolumeKeys::repeatMs + 20);
    pressRepeated(Qt::Key_VolumeUp);
    settle();
    EXPECT_EQ(sent(), (Lines{"volume +5", "volume +5"}));
    // A new press is a new step at once, held key or not.
    QTest::keyPress(panel->playlistView, Qt::Key_VolumeDown);
    settle();
    EXPECT_EQ(sent(), (Lines{"volume +5", "volume +5", "volume -5"}));
}

TEST_F(VolumeKeyTest, ServerWithoutMixerGetsNoVolumeCommand)
{
    FakeServerState noMixer;
    noMixer.volume = -1;
    tick(noMixer);
    server.clearReceived();

    QTest::keyClick(panel->playlistView, Qt::Key_VolumeUp);
    QTest::keyClick(panel->playlistView, Qt::Key_Minus);
    settle();
    EXPECT_EQ(sent(), Lines{});
    EXPECT_EQ(noticeText(), "This server has no volume control");
    EXPECT_TRUE(isConnected());

    // Once the server reports a volume again, the keys step it and the notice goes.
    tick(FakeServerState());
    QTest::keyClick(panel->playlistView, Qt::Key_Plus);
    settle();
    EXPECT_EQ(sent(), (Lines{"volume +5"}));
    EXPECT_EQ(noticeText(), "");
}

TEST_F(VolumeKeyTest, KeysOfAnotherWindowAreLeftToIt)
{
    QLineEdit edit;
    edit.show();
    QTest::keyClick(&edit, Qt::Key_Minus);
    QTest::keyClick(&edit, Qt::Key_Plus);
    settle();
    EXPECT_EQ(edit.text(), "-+");
    EXPECT_EQ(sent(), Lines{});
}

TEST_F(VolumeKeyTest, KeysWhileDisconnectedSendNothing)
{
    widget->doDisconnect();
    QTest::keyClick(panel->playlistView, Qt::Key_VolumeUp);
    settle();
    EXPECT_EQ(sent(), Lines{});
    EXPECT_EQ(noticeText(), "");
}

// The sign over the window of what a key asked for: the volume it goes to, for a second.
TEST_F(VolumeKeyTest, AKeyShowsTheNewVolumeOverTheWindowWithoutMovingIt)
{
    auto *overlay = widget->findChild<FeedbackOverlay *>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    const QRect listAt = panel->playlistView->geometry();
    const QRect labelAt = panel->infoLabel->geometry();

    // From the status's 50, each press steps on from the last one shown, whatever the
    // status says until the server has caught up; the sign stays within 0 to 100.
    const std::vector<std::pair<Qt::Key, std::string>> steps = {
        {Qt::Key_VolumeUp, "55%"}, {Qt::Key_VolumeUp, "60%"}, {Qt::Key_Minus, "55%"}};
    for (const auto &step : steps) {
        QTest::keyClick(panel->playlistView, step.first);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->text().toStdString(), step.second);
    }
    settle();
    EXPECT_EQ(panel->playlistView->geometry(), listAt);
    EXPECT_EQ(panel->infoLabel->geometry(), labelAt);
    EXPECT_TRUE(widget->rect().contains(overlay->geometry()));
    EXPECT_EQ(overlay->hideTimer()->interval(), FeedbackOverlay::shownMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 3000));

    // Once it has gone, the next press starts from the server's volume again.
    FakeServerState loud;
    loud.volume = 98;
    // The window's own timer may have a tick under way that read the status before it changed.
    tick(loud);
    tick(loud);
    QTest::keyClick(panel->playlistView, Qt::Key_Plus);
    EXPECT_EQ(overlay->text().toStdString(), "100%");
    settle();
    EXPECT_EQ(sent(), (Lines{"volume +5", "volume +5", "volume -5", "volume +5"}));
}

struct RefusedKeyCase {
    const char *name;
    std::string reply;
    std::string notice;
    bool offersPassword;
};

// An added control: whatever the server's refusal, the connection stays and the notice says
// why in the server's words.
TEST_F(VolumeKeyTest, ARefusedKeyKeepsTheConnectionAndSaysWhy)
{
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    const std::vector<RefusedKeyCase> cases = {
        {"no mixer", "ACK [52@0] {volume} problems setting volume\n",
         address + " refused: problems setting volume", false},
        {"no permission", "ACK [4@0] {volume} you don't have permission for \"volume\"\n",
         address + " needs a password: you don't have permission for \"volume\"", true},
    };
    auto *overlay = widget->findChild<FeedbackOverlay *>();
    NoticeBar *bar = widget->findChild<NoticeBar *>();
    for (const RefusedKeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.setAnswer("volume +5", c.reply);
        output.start();
        QTest::keyClick(panel->playlistView, Qt::Key_VolumeUp);
        settle();
        EXPECT_EQ(output.stop(), "");
        EXPECT_TRUE(isConnected());
        EXPECT_EQ(noticeText(), c.notice);
        EXPECT_EQ(bar->passwordButton->isVisibleTo(widget.get()), c.offersPassword);
        EXPECT_FALSE(bar->retryButton->isVisibleTo(widget.get()));
        // What the key asked for did not happen.
        EXPECT_FALSE(overlay->isVisible());
        tick(FakeServerState());
        EXPECT_TRUE(isConnected());
    }
}

class ProgressTest : public ControlsTest
{
protected:
    ProgressSeeker *seeker() const { return panel->progress->findChild<ProgressSeeker *>(); }
    bool barIsReset() const { return panel->progress->value() == panel->progress->minimum() - 1; }
    // The text a person sees on the bar: its own while it holds a value, else the idle one.
    std::string barText() const
    {
        return (barIsReset() ? seeker()->idleText() : panel->progress->text()).toStdString();
    }
};

struct TimeCase {
    const char *name;
    FakeServerState state;
    std::string text;
    bool reset;
};

TEST_F(ProgressTest, BarShowsElapsedAndTotalTimeOrTheState)
{
    auto state = [](const char *s, int elapsed, int total) {
        FakeServerState st;
        st.state = s;
        st.elapsed = elapsed;
        st.total = total;
        return st;
    };
    const std::vector<TimeCase> cases = {
        {"playing", state("play", 83, 296), "1:23 / 4:56", false},
        {"paused", state("pause", 5, 61), "0:05 / 1:01", false},
        {"song of hours", state("play", 185, 4200), "0:03:05 / 1:10:00", false},
        {"past the first hour", state("play", 3723, 4200), "1:02:03 / 1:10:00", false},
        {"stream without a length", state("play", 83, 0), "1:23", true},
        {"stream past an hour", state("play", 3600, 0), "1:00:00", true},
        {"stopped", state("stop", 0, 0), "Stopped", true},
        {"unknown state", state("buffering", 5, 60), "", true},
    };
    connectWith(FakeServerState());
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(c.name);
        tick(c.state);
        EXPECT_EQ(barIsReset(), c.reset);
        EXPECT_EQ(barText(), c.text);
    }
    // Without a connection the bar names no state at all.
    widget->doDisconnect();
    EXPECT_TRUE(barIsReset());
    EXPECT_EQ(barText(), "");
}

TEST_F(ProgressTest, ResetBarDrawsItsIdleText)
{
    FakeServerState stopped;
    stopped.state = "stop";
    connectWith(stopped);
    widget->resize(480, 800);
    widget->show();
    ASSERT_EQ(barText(), "Stopped");
    const QImage withText = panel->progress->grab().toImage();
    seeker()->setIdleText(QString());
    const QImage without = panel->progress->grab().toImage();
    EXPECT_NE(withText, without);
}

class SeekTest : public ProgressTest
{
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        // Entry 3 of the playlist, 30 s into its 120.
        playing.song = 3;
        playing.elapsed = 30;
        playing.total = 120;
        connectWith(playing);
        widget->resize(480, 800);
        widget->show();
        ASSERT_GT(panel->progress->width(), 200);
    }

    QPoint at(double fraction) const
    {
        return QPoint((int)(fraction * panel->progress->width()), panel->progress->height() / 2);
    }

    FakeServerState playing;
};

TEST_F(SeekTest, TapSeeksTheCurrentSongToThatPoint)
{
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.5));
    settle();
    EXPECT_EQ(sent(), (Lines{"seek \"3\" \"60\""}));
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier,
                      QPoint(panel->progress->width() - 1, 1));
    settle();
    EXPECT_EQ(sent(), (Lines{"seek \"3\" \"60\"", "seek \"3\" \"0\"", "seek \"3\" \"120\""}));
    EXPECT_TRUE(isConnected());
}

TEST_F(SeekTest, BarFollowsTheFingerUntilItLifts)
{
    QTest::mousePress(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.25));
    QTest::mouseMove(panel->progress, at(0.75));
    // mouseMove moves the cursor; the bar sees the drag as a move with the button held.
    QMouseEvent move(QEvent::MouseMove, at(0.75), panel->progress->mapToGlobal(at(0.75)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->progress, &move);
    EXPECT_NEAR(panel->progress->value(), 384, 2);
    EXPECT_EQ(panel->progress->text().toStdString(), "1:30 / 2:00");
    EXPECT_EQ(sent(), Lines{});

    // A tick while the finger is down does not pull the bar back to 30 s.
    tick(playing);
    EXPECT_NEAR(panel->progress->value(), 384, 2);
    EXPECT_EQ(panel->progress->text().toStdString(), "1:30 / 2:00");

    QTest::mouseRelease(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.75));
    settle();
    EXPECT_EQ(sent(), (Lines{"seek \"3\" \"90\""}));
    // Once it is up, ticks move the bar again.
    playing.elapsed = 91;
    tick(playing);
    EXPECT_EQ(panel->progress->value(), 91 * 512 / 120);
}

TEST_F(SeekTest, NothingToSeekInSendsNothing)
{
    FakeServerState stopped = playing;
    stopped.state = "stop";
    FakeServerState stream = playing;
    stream.total = 0;
    for (const FakeServerState &state : {stopped, stream}) {
        tick(state);
        QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.5));
        settle();
        EXPECT_TRUE(barIsReset());
    }
    widget->doDisconnect();
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.5));
    settle();
    EXPECT_EQ(sent(), Lines{});
}

TEST_F(SeekTest, RefusedSeekShowsTheServersWordsAndKeepsTheConnection)
{
    server.setAnswer("seek \"3\" \"60\"", "ACK [2@0] {seek} Bad song index\n");
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.5));
    settle();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), refusal("Bad song index"));

    // The exchange is in step: the next tick and the next seek go through.
    server.clearReceived();
    tick(playing);
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier, at(0.25));
    settle();
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong", "seek \"3\" \"30\""}));
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), "");
}

} // namespace
