// Automatic reconnection: the back-off, what a retry prints, and what stops the retries.
#include "tests/app/mainwidget_fixture.h"

#include <QLineEdit>

#include "controller/session/connectionsettings.h"
#include "controller/session/reconnectclock.h"
#include "controller/session/reconnectschedule.h"
#include "tests/app/optionsprobe.h"
#include "views/noticebar.h"

namespace
{

using Lines = std::vector<std::string>;

// The wait is two to the power of the failures so far, capped at 30 seconds: four failures give
// 16, five would give 32 and so give 30.
TEST(ReconnectScheduleTest, WaitsDoubleFromOneSecondUpToThirty)
{
    const std::vector<int> expected = {1, 2, 4, 8, 16, 30, 30, 30, 30};
    for (int failures = 0; failures < (int)expected.size(); failures++)
        EXPECT_EQ(ReconnectSchedule::delaySeconds(failures), expected[failures]) << failures;
    // Doubling a million times would overflow an int, so the cap has to hold for any count and not
    // just for the first few.
    EXPECT_EQ(ReconnectSchedule::delaySeconds(1000000), 30);
}

// A clock whose seconds pass when the test says so, as the timer would tell them.
class ManualClock : public ReconnectClock
{
public:
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isActive() const override { return running; }
    // Tests the flag before each second, because a slot of second() may stop the clock midway.
    // pass(60) therefore delivers seconds only while a wait is running, and none on a stopped
    // clock.
    void advance(int seconds = 1)
    {
        for (int i = 0; i < seconds; i++)
            if (running)
                emit second();
    }

private:
    bool running = false;
};

// Runs the window against a real socket server while the waits between attempts pass on a manual
// clock. A test can thus let a minute go by at once, but still has to wait in real time for a
// connection to arrive.
class ReconnectTest : public MainWidgetTest
{
protected:
    // Builds the window with the schedule on the manual clock; the attempt is still pending.
    void createWithManualClock()
    {
        // The clock is exchanged between creating the window and running the attempt, so that even
        // a first attempt that fails starts its wait on the manual clock.
        createWidget();
        auto *schedule = widget->findChild<ReconnectSchedule *>();
        ASSERT_NE(schedule, nullptr);
        clock = new ManualClock;
        schedule->setClock(clock);
    }

    // Lets `seconds` pass on the schedule's clock and the attempts they start run.
    void pass(int seconds)
    {
        // Advancing the clock starts the attempts that fall due; settle() then lets the event loop
        // carry them out.
        clock->advance(seconds);
        settle();
    }

    // Reads the settings, changes one and writes them back, so that a stored password or time-out
    // survives. A window that is already running takes up the change at
    // reloadConnectionSettings().
    static void setReconnect(bool on)
    {
        ConnectionSettings settings = readConnectionSettings();
        settings.reconnect = on;
        writeConnectionSettings(settings);
    }

    std::string address() const { return "127.0.0.1:" + std::to_string(server.port()); }

    // Connects to the table server, then lets it close the connection at the next status
    // command, as a server that goes away does. The server answers normally again after.
    void connectThenLoseTheConnection()
    {
        // The caller scripts the server first, including a second connection if one may come; the
        // script is needed once the server starts.
        server.start();
        storeServer("127.0.0.1", server.port());
        createWithManualClock();
        runAttempt();
        ASSERT_TRUE(isConnected());
        server.setAnswer("status", FakeServer::closeReply);
        // Capturing starts after the first connect, so the output holds the loss and what follows
        // it, and not the lines of the connect.
        output.start();
        widget->updateStatus();
        settle();
        // The normal answer is put back before any retry can run, since the clock has not moved
        // yet. Otherwise the next connection would be closed at its status too.
        server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
        ASSERT_FALSE(isConnected());
    }

    static Lines lostReport()
    {
        return {"MPD connection error", " [error=17, errorCode=0, errorAt=0]",
                " Reason: \"connection closed\"", "Disconnect()", "Connected==0"};
    }
    // What a retry prints when it succeeds. The window's first connect prints "Connected==0" ahead
    // of these lines.
    static Lines connectLines() { return {"Trying to connect...", "Connect()", "Connected==1"}; }

    // Null until createWithManualClock() has run, so pass() must not be called before it.
    ManualClock *clock = nullptr;
};

TEST_F(ReconnectTest, ALostConnectionIsTriedAgainAfterOneSecondAsTheFirstConnect)
{
    setReconnect(true);
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectThenLoseTheConnection();
    EXPECT_EQ(noticeText().toStdString(), "Connection lost. Retrying in 1 s");
    // Nothing is tried before the second has passed.
    EXPECT_FALSE(server.waitForArrivals(2, 100));
    EXPECT_TRUE(clock->isActive());

    pass(1);
    ASSERT_TRUE(waitUntil([&] { return isConnected(); }, 3000));
    EXPECT_EQ(server.connections(), 2);
    Lines expected = lostReport();
    for (const std::string &line : connectLines())
        expected.push_back(line);
    // The loss report is followed directly by the lines of the connect: the wait itself prints
    // nothing.
    EXPECT_EQ(output.stopLines(), expected);
    EXPECT_EQ(noticeText().toStdString(), "");
    // The view is rebuilt as after the first connect.
    EXPECT_TRUE(waitUntil([&] { return entryTexts().size() == 3; }, 3000));
    EXPECT_EQ(markedRows(), (std::vector<int>{0}));
}

TEST_F(ReconnectTest, EachFailedRetryWaitsLongerUntilTheServerIsBack)
{
    setReconnect(true);
    // The server is still down at the first retry: it accepts and closes at once.
    server.greet()
        .serveTable()
        .nextConnection()
        .closeConnection()
        .nextConnection()
        .greet()
        .serveTable();
    connectThenLoseTheConnection();
    pass(1);
    // Waits for both the second connection and the new notice, since the server counts the
    // connection before the window has dealt with its closing.
    ASSERT_TRUE(waitUntil(
        [&] {
            return server.connections() == 2 && !noticeText().isEmpty() &&
                   noticeText().contains("Retrying in 2 s");
        },
        3000))
        << noticeText().toStdString();
    EXPECT_EQ(noticeText().toStdString(),
              address() + " closed the connection without greeting. Retrying in 2 s");
    // The notice counts down with the clock: after one of the two seconds it says 1 s.
    pass(1);
    EXPECT_EQ(noticeText().toStdString(),
              address() + " closed the connection without greeting. Retrying in 1 s");
    // The second wait is two seconds long: one second in, nothing has been tried.
    EXPECT_FALSE(server.waitForArrivals(3, 100));
    pass(1);
    ASSERT_TRUE(waitUntil([&] { return isConnected(); }, 3000));
    EXPECT_EQ(server.connections(), 3);
    const Lines lines = output.stopLines();
    ASSERT_GE(lines.size(), 3u);
    // Compares the last three lines, because the report of the failed retry stands between the
    // loss and this connect. The size check above keeps end() - 3 within the list.
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), connectLines());
}

TEST_F(ReconnectTest, WithReconnectionOffNothingRetries)
{
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectThenLoseTheConnection();
    EXPECT_EQ(noticeText().toStdString(), "The connection to " + address() + " was lost");
    EXPECT_FALSE(clock->isActive());
    // Twice the longest wait of 30 seconds, so a retry at any step of the schedule would have come
    // due.
    pass(60);
    EXPECT_FALSE(server.waitForArrivals(2, 100));
    EXPECT_EQ(output.stopLines(), lostReport());
}

TEST_F(ReconnectTest, DisconnectDuringTheWaitStopsTheRetries)
{
    setReconnect(true);
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectThenLoseTheConnection();
    ASSERT_FALSE(noticeText().isEmpty());
    // Drops the loss report, so that the next capture holds what doDisconnect() prints. The
    // connection is already gone, and nothing is expected.
    output.stop();

    output.start();
    widget->doDisconnect();
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(noticeText().toStdString(), "");
    pass(60);
    EXPECT_FALSE(server.waitForArrivals(2, 100));
    EXPECT_FALSE(isConnected());
}

TEST_F(ReconnectTest, TheUsersDisconnectIsNotRetried)
{
    setReconnect(true);
    server.greet().serveTable().nextConnection().greet().serveTable();
    server.start();
    storeServer("127.0.0.1", server.port());
    createWithManualClock();
    runAttempt();
    ASSERT_TRUE(isConnected());
    widget->doDisconnect();
    EXPECT_EQ(noticeText().toStdString(), "");
    EXPECT_FALSE(clock->isActive());
    pass(60);
    EXPECT_FALSE(server.waitForArrivals(2, 100));
    EXPECT_FALSE(isConnected());
}

TEST_F(ReconnectTest, ConnectDuringTheWaitTriesAtOnceAndEndsTheWait)
{
    setReconnect(true);
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectThenLoseTheConnection();
    // The clock is not advanced here, so the second connection comes from the user's request and
    // not from the end of the wait.
    widget->doConnect();
    settle();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(noticeText().toStdString(), "");
    // No attempt of the cancelled wait follows.
    EXPECT_FALSE(clock->isActive());
    pass(60);
    EXPECT_FALSE(server.waitForArrivals(3, 100));
}

TEST_F(ReconnectTest, TurningReconnectionOnAfterALossRetriesAtOnceOnTheSchedule)
{
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectThenLoseTheConnection();
    // The loss happened with reconnection off, so no wait is running. Storing the setting changes
    // nothing until the reload, which starts the schedule at its first wait of one second.
    setReconnect(true);
    widget->reloadConnectionSettings();
    EXPECT_EQ(noticeText().toStdString(), "Connection lost. Retrying in 1 s");
    pass(1);
    EXPECT_TRUE(waitUntil([&] { return isConnected(); }, 3000));
}

TEST_F(ReconnectTest, TurningReconnectionOffStopsTheWait)
{
    setReconnect(true);
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectThenLoseTheConnection();
    setReconnect(false);
    widget->reloadConnectionSettings();
    // The notice changes from the countdown to the plain loss message, the same one shown when
    // reconnection was off from the start.
    EXPECT_EQ(noticeText().toStdString(), "The connection to " + address() + " was lost");
    EXPECT_FALSE(clock->isActive());
    pass(60);
    EXPECT_FALSE(server.waitForArrivals(2, 100));
}

TEST_F(ReconnectTest, AFirstAttemptThatFailsIsRetriedWithItsReason)
{
    setReconnect(true);
    const int port = FakeServer::unusedPort();
    storeServer("127.0.0.1", port);
    createWithManualClock();
    runAttempt();
    EXPECT_EQ(noticeText().toStdString(), "Cannot reach 127.0.0.1:" + std::to_string(port) +
                                              ": connection refused. Retrying in 1 s");
    // The next attempt fails the same way and waits twice as long.
    pass(1);
    // One failure gives a wait of 1 s, the second gives 2 s.
    EXPECT_TRUE(waitUntil([&] { return noticeText().contains("Retrying in 2 s"); }, 3000));
}

// A server that lets nobody read its status without a password: every connection is
// greeted and then refused its status for want of permission, until the password is sent.
class PasswordNeededTest : public ReconnectTest
{
protected:
    static std::string refusal()
    {
        return "ACK [4@0] {status} you don't have permission for \"status\"\n";
    }

    // Connects once to the server, scripted for more connections than may ever come.
    void connectToTheServer()
    {
        // This answer replaces the table server's own status answer on each connection until a
        // test sets another, so a retry meets the same refusal.
        server.setAnswer("status", refusal());
        server.greet().serveTable();
        // With the connection above this makes five scripted ones, so an unwanted retry would be
        // served and counted.
        for (int i = 0; i < 4; i++)
            server.nextConnection().greet().serveTable();
        server.start();
        storeServer("127.0.0.1", server.port());
        createWithManualClock();
        runAttempt();
        ASSERT_FALSE(isConnected());
    }

    // True picks the password button, false the retry button.
    QPushButton *button(bool password) const
    {
        NoticeBar *bar = widget->findChild<NoticeBar *>();
        return password ? bar->passwordButton : bar->retryButton;
    }
    // Asks whether the button would show if the window did, so the result does not depend on the
    // window being on screen.
    bool offered(bool password) const { return button(password)->isVisibleTo(widget.get()); }

    // Keeps the other settings, so setReconnect() and setPassword() can be called in either order.
    static void setPassword(const QString &password)
    {
        ConnectionSettings settings = readConnectionSettings();
        settings.password = password;
        writeConnectionSettings(settings);
    }

    // The notice takes over the refusal's text from after the braces; the code and the command
    // name in front of it are left out.
    std::string needsPassword() const
    {
        return address() + " needs a password: you don't have permission for \"status\"";
    }
};

TEST_F(PasswordNeededTest, WithReconnectionOnTheNoticeNamesThePasswordAndNothingRetries)
{
    setReconnect(true);
    connectToTheServer();
    EXPECT_EQ(noticeText().toStdString(), needsPassword());
    EXPECT_TRUE(offered(true));
    // The user can still try by hand, although nothing is tried automatically.
    EXPECT_TRUE(offered(false));
    EXPECT_FALSE(clock->isActive());
    pass(10);
    EXPECT_FALSE(server.waitForArrivals(2, 200));
    EXPECT_LE(server.connections(), 2);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(PasswordNeededTest, WithAPasswordSetTheNoticeSaysItDoesNotAllowThis)
{
    setReconnect(true);
    setPassword("listener");
    connectToTheServer();
    // The refusal is the same as without a password. Only the stored password makes the
    // difference, so the notice no longer says that one is needed.
    EXPECT_EQ(noticeText().toStdString(),
              address() + " does not allow this with the password set: you don't have "
                          "permission for \"status\"");
    EXPECT_TRUE(offered(true));
    pass(10);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(PasswordNeededTest, RetryTriesOnceAndDoesNotStartTheRetries)
{
    setReconnect(true);
    connectToTheServer();
    button(false)->click();
    settle();
    // The click makes one more connection, which is refused like the first, and the clock stays
    // stopped although reconnection is on.
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(noticeText().toStdString(), needsPassword());
    EXPECT_FALSE(clock->isActive());
    pass(10);
    EXPECT_FALSE(server.waitForArrivals(3, 200));
}

TEST_F(PasswordNeededTest, AChangedPasswordResumesTheRetriesFromTheirStart)
{
    setReconnect(true);
    connectToTheServer();
    // The same password again is no change.
    widget->reloadConnectionSettings();
    EXPECT_FALSE(clock->isActive());

    setPassword("s3cret");
    // Both answers are set before the retry runs: the server accepts the new password and then no
    // longer refuses the status.
    server.setAnswer("password \"s3cret\"", "OK\n");
    server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
    widget->reloadConnectionSettings();
    EXPECT_TRUE(clock->isActive());
    // The reason stays in the notice during the wait, with the countdown added, and the wait
    // begins at the first step of the schedule.
    EXPECT_EQ(noticeText().toStdString(), needsPassword() + ". Retrying in 1 s");
    pass(1);
    ASSERT_TRUE(waitUntil([&] { return isConnected(); }, 3000));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(noticeText().toStdString(), "");
}

TEST_F(PasswordNeededTest, WithReconnectionOffAChangedPasswordWaitsForTheUser)
{
    connectToTheServer();
    EXPECT_EQ(noticeText().toStdString(), needsPassword());
    setPassword("s3cret");
    // The same change that resumes the retries in the test before starts nothing here, because
    // reconnection is off.
    widget->reloadConnectionSettings();
    EXPECT_FALSE(clock->isActive());
    pass(10);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(PasswordNeededTest, ThePasswordButtonOpensTheOptionsAtThePasswordField)
{
    connectToTheServer();
    // Set inside the dialog's handler and checked after it. A failed ASSERT there leaves just the
    // handler, so the flags show that it ran to its end.
    bool focused = false, inView = false;
    EXPECT_TRUE(withModalDialog([&] { button(true)->click(); },
                                [&](QDialog *dialog) {
                                    auto *options = qobject_cast<OptionsDialog *>(dialog);
                                    ASSERT_NE(options, nullptr);
                                    QLineEdit *field = options->passwordField();
                                    // Focus arrives through the event loop once the dialog is up,
                                    // so it is waited for.
                                    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
                                    focused = true;
                                    // The visible region is empty when the field is scrolled out
                                    // of view, so this also shows that the dialog has brought it
                                    // into sight.
                                    inView = !field->visibleRegion().isEmpty();
                                }));
    EXPECT_TRUE(focused);
    EXPECT_TRUE(inView);
    // Looking at the options tries nothing.
    EXPECT_EQ(server.connections(), 1);
}

} // namespace
