// The main window's assembly and connection lifecycle, against the fake server.
#include "tests/app/mainwidget_fixture.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <poll.h>
#include <unistd.h>

#include "platform/qsoftmenubar.h"
#include "tests/app/menuentries.h"
#include "tests/support/loopback.h"

namespace
{

using Lines = std::vector<std::string>;

// The whole output expected when an error ends a connection or an attempt, including the two lines
// of the disconnect that follows, so that callers can compare complete output. The code and
// position are fixed at 0: it does not fit an error that carries either.
Lines failureReport(int error, const std::string &reason)
{
    return {"MPD connection error",
            " [error=" + std::to_string(error) + ", errorCode=0, errorAt=0]",
            " Reason: \"" + reason + "\"", "Disconnect()", "Connected==0"};
}

// Creating the window must only schedule the attempt. The test looks at the label and the server
// before the event loop runs, then lets it run and checks the connection together with its first
// update.
TEST_F(MainWidgetTest, FirstAttemptWaitsForTheEventLoopAndConnects)
{
    startTableServer();
    output.start();
    createWidget();

    EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");
    EXPECT_FALSE(isConnected());
    // Nothing reaches the server until the event loop runs, not even a connect that the
    // server has not accepted yet.
    EXPECT_FALSE(server.waitForArrivals(1, 200));

    runAttempt();
    EXPECT_EQ(output.stopLines(),
              (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(panel->prevButton->isEnabled());
    EXPECT_TRUE(panel->stopButton->isEnabled());
    EXPECT_TRUE(panel->playButton->isEnabled());
    EXPECT_TRUE(panel->nextButton->isEnabled());
    // The first update ran at once: the label shows the song, the list the playlist.
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "<big>Song A</big><br />Artist - \"Album\"");
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{"Song A", "Song B", "Song C"}));
    // One update is exactly these three commands; a second update running during the connect would
    // show here as repeated lines.
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong", "playlistinfo \"-1\""}));
    EXPECT_TRUE(server.errors().empty());
}

// One way for an open to fail. The expected reason is a function because the port is known only
// once `setUp` has run; the test passes it the address that `setUp` returned.
struct FailedOpen {
    const char *name;
    // Scripts the server (or not) and returns the host and port to try.
    std::function<std::pair<std::string, int>(FakeServer &)> setUp;
    int error;
    std::function<std::string(const std::string &host, int port)> reason;
};

TEST_F(MainWidgetTest, EveryFailedOpenIsReportedAndLeavesTheWindowDisconnected)
{
    // Errors 12 and 14 each belong to one case, while a silent server and a refused port share 15,
    // so only the reason text tells those two apart. The name in the last case ends in .invalid, a
    // domain reserved so that it never resolves.
    const std::vector<FailedOpen> cases = {
        {"silent server",
         [](FakeServer &s) {
             // The server is started without a greeting, so the client reaches it and then waits
             // until its timeout.
             s.hold().start();
             return std::make_pair(std::string("127.0.0.1"), s.port());
         },
         15,
         [](const std::string &host, int port) {
             return "timeout in attempting to get a response from \"" + host + "\" on port " +
                    std::to_string(port);
         }},
        {"refused port",
         [](FakeServer &) {
             // The server passed in is never started here; the port is one that nothing listens
             // on.
             return std::make_pair(std::string("127.0.0.1"), FakeServer::unusedPort());
         },
         15,
         [](const std::string &host, int port) {
             return "problems getting a response from \"" + host + "\" on port " +
                    std::to_string(port) + " : Connection refused";
         }},
        {"bad greeting",
         [](FakeServer &s) {
             // The peer does answer, but with a line that is not an MPD greeting, which must be
             // told apart from no answer at all.
             s.greet("HTTP/1.0 400 Bad Request\n").hold().start();
             return std::make_pair(std::string("127.0.0.1"), s.port());
         },
         14,
         [](const std::string &host, int port) {
             return "mpd not running on port " + std::to_string(port) + " on host \"" + host + "\"";
         }},
        {"unresolved host",
         [](FakeServer &) { return std::make_pair(std::string("nohost.invalid"), 6600); }, 12,
         [](const std::string &host, int) { return "host \"" + host + "\" not found"; }},
    };

    for (const FailedOpen &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer peer;
        const auto address = c.setUp(peer);
        // The address is stored before the window is created, so the window's first attempt
        // already goes to this case's peer.
        storeServer(QString::fromStdString(address.first), address.second);
        output.start();
        createAndConnect();
        Lines expected = {"Connected==0", "Trying to connect..."};
        for (const std::string &line :
             failureReport(c.error, c.reason(address.first, address.second)))
            expected.push_back(line);
        EXPECT_EQ(output.stopLines(), expected);
        EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");
        EXPECT_FALSE(panel->prevButton->isEnabled());
        EXPECT_FALSE(panel->stopButton->isEnabled());
        EXPECT_FALSE(panel->playButton->isEnabled());
        EXPECT_FALSE(panel->nextButton->isEnabled());
        // The window goes before its peer leaves scope, and the next case starts with a new window
        // instead of one that has already failed.
        widget.reset();
    }
}

// The server answers exactly one update and then closes, so the loss is met by the next status
// request and not during the connect.
TEST_F(MainWidgetTest, ServerClosingWhileConnectedEndsTheConnection)
{
    server.greet()
        .answer("status\n", statusAnswer("play", 1, 50, 200, 1))
        .answer("currentsong\n", currentSongAnswer(threeSongs()[1], 1))
        .answer("playlistinfo \"-1\"\n", playlistAnswer(threeSongs()))
        .closeConnection();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    ASSERT_EQ(panel->playlistView->count(), 3);
    // The list and the progress bar must be filled first, or finding them cleared later would
    // prove nothing.
    ASSERT_EQ(panel->progress->value(), 128);
    // Waits until the script has run to its end, the close included; otherwise the update below
    // could race with it.
    ASSERT_TRUE(server.waitFinished());

    output.start();
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stopLines(), failureReport(17, "connection closed"));
    EXPECT_EQ(panel->playlistView->count(), 0);
    // One below the minimum is the value that Qt's progress bar has after a reset, when it shows
    // no progress.
    EXPECT_EQ(panel->progress->value(), panel->progress->minimum() - 1);
    EXPECT_FALSE(isConnected());
    EXPECT_FALSE(panel->stopButton->isEnabled());
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");

    // Nothing retries: the next tick finds the window disconnected and stays silent.
    output.start();
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stop(), "");
}

// A disconnect asked for by the user prints only its own two lines, without the error report, and
// leaves the window looking as it did before the first connect.
TEST_F(MainWidgetTest, DisconnectClosesTheConnectionAndDisablesTheButtons)
{
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());

    output.start();
    widget->doDisconnect();
    EXPECT_EQ(output.stopLines(), (Lines{"Disconnect()", "Connected==0"}));
    // The script can finish only if the window really closed its socket and did not just change
    // its display.
    EXPECT_TRUE(server.waitFinished());
    EXPECT_FALSE(panel->prevButton->isEnabled());
    EXPECT_FALSE(panel->stopButton->isEnabled());
    EXPECT_FALSE(panel->playButton->isEnabled());
    EXPECT_FALSE(panel->nextButton->isEnabled());
    EXPECT_EQ(panel->playlistView->count(), 0);
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");
}

TEST_F(MainWidgetTest, ConnectWhileConnectedAndDisconnectWhileDisconnectedDoNothing)
{
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    // Drops the commands of the first update, so that anything received from here on would come
    // from the second connect.
    server.clearReceived();

    output.start();
    widget->doConnect();
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(server.receivedLines().empty());

    widget->doDisconnect();
    // Capturing starts after the first disconnect, whose lines are expected; only the repeated one
    // has to be silent.
    output.start();
    widget->doDisconnect();
    EXPECT_EQ(output.stop(), "");
}

// No address is stored here, so the attempt shows the defaults. It needs the real port 6600 and is
// skipped where that is taken, for example by a running MPD.
TEST_F(MainWidgetTest, EmptySettingsConnectToPort6600OnTheLocalHost)
{
    // A listener that never greets: the attempt reaches it and then times out.
    int port = 0;
    const int listener = listenOnLoopback(6600, 1, &port);
    if (listener < 0)
        GTEST_SKIP() << "port 6600 is in use on this machine";

    output.start();
    createAndConnect();
    const Lines lines = output.stopLines();
    // Guards the index below. The reason is the fifth line, after "Connected==0", "Trying to
    // connect...", the error heading and the error numbers.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4],
              " Reason: \"timeout in attempting to get a response from \"127.0.0.1\" on port "
              "6600\"");
    // A listening socket polls as readable while a connection waits to be accepted. Nothing here
    // accepts, so the attempt is still queued and a poll without waiting finds it.
    pollfd wait{listener, POLLIN, 0};
    EXPECT_EQ(poll(&wait, 1, 0), 1) << "nothing connected to 127.0.0.1:6600";
    close(listener);
}

// Runs `probe` every time the event loop turns while the window's connection attempt lets
// events through (the label then shows one of the attempt's stages), with that stage.
class DuringAttempt
{
public:
    DuringAttempt(GeneralUI *panel, std::function<void(const std::string &stage)> probe)
    {
        // An interval of 0 fires on each turn of the event loop, so the probe gets in whenever the
        // attempt processes events. The timer is a member, so the probing ends with this object.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, panel, probe] {
            const std::string label = panel->infoLabel->text().toStdString();
            // Labels from outside the attempt, such as "Not connected" or a song title, are passed
            // over; the search at position 0 tests for a label that starts with "Connecting to".
            if (label != "Connected" && label.rfind("Connecting to", 0) != 0)
                return;
            // Many turns can pass within one stage, so a label is recorded only when it differs
            // from the last one.
            if (stages.empty() || stages.back() != label)
                stages.push_back(label);
            probe(label);
        });
        timer.start();
    }

    std::vector<std::string> stages;

private:
    QTimer timer;
};

TEST_F(MainWidgetTest, StoredAddressIsShownWhileConnecting)
{
    startTableServer();
    storeServer("localhost", server.port());
    createWidget();
    // The probe does nothing; only the recorded stages matter here.
    DuringAttempt attempt(panel, [](const std::string &) {});
    runAttempt();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(attempt.stages, (Lines{"Connecting to \"localhost\"...", "Connected"}));
}

TEST_F(MainWidgetTest, ConnectAndDisconnectDuringTheAttemptAreIgnored)
{
    startTableServer();
    output.start();
    createWidget();
    // Both calls are made on every turn of the attempt, so each stage sees a connect and a
    // disconnect. If either were obeyed, the output would have extra lines or the server a second
    // connection.
    DuringAttempt attempt(panel, [this](const std::string &) {
        widget->doConnect();
        widget->doDisconnect();
    });
    runAttempt();
    EXPECT_EQ(output.stopLines(),
              (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
    // Also proves that the probe ran: with no stages recorded, the checks above would pass without
    // testing anything.
    EXPECT_EQ(attempt.stages, (Lines{"Connecting to \"127.0.0.1\"...", "Connected"}));
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(server.connections(), 1);

    // The connection the attempt made is the one in use.
    server.clearReceived();
    // A full, silent update shows that the connection still works, which the connected state alone
    // would not.
    output.start();
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong", "playlistinfo \"-1\""}));
    EXPECT_TRUE(isConnected());
}

TEST_F(MainWidgetTest, NewAddressTakesEffectAtTheNextConnect)
{
    startTableServer();
    FakeServer second;
    second.setAnswer("status", statusAnswer("stop"));
    second.greet().serveTable();
    second.start();
    createAndConnect();
    ASSERT_TRUE(isConnected());

    // Setting the address neither opens the new server nor drops the old connection; only the
    // disconnect and connect below bring the change about.
    widget->setServer("127.0.0.1", second.port());
    EXPECT_EQ(second.connections(), 0);
    widget->doDisconnect();
    widget->doConnect();
    settle();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(second.connections(), 1);
    EXPECT_EQ(server.connections(), 1);
}

// Destroying a connected window prints the same two lines as a disconnect and closes the socket,
// so the owner need not disconnect first.
TEST_F(MainWidgetTest, DestroyingTheWindowClosesTheConnection)
{
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());

    output.start();
    widget.reset();
    EXPECT_EQ(output.stopLines(), (Lines{"Disconnect()", "Connected==0"}));
    EXPECT_TRUE(server.waitFinished());
}

// The window is destroyed while its first attempt is still scheduled, so a callback that outlived
// it would run on a dead object.
TEST_F(MainWidgetTest, DestroyingTheWindowWhileDisconnectedSendsNothing)
{
    startTableServer();
    createWidget();
    output.start();
    widget.reset();
    // Gives a leftover attempt its chance to run while the output is still being captured.
    QCoreApplication::processEvents();
    EXPECT_EQ(output.stop(), "");
    // The attempt the window had scheduled went with it: the event loop runs and nothing
    // reaches the server.
    EXPECT_FALSE(waitUntil([&] { return server.arrivals() > 0; }, 300));
}

TEST_F(MainWidgetTest, MenuOffersItsEntriesInOrderAndRunsThem)
{
    startTableServer();
    createWidget();
    QMenu *menu = QSoftMenuBar::menuFor(panel, QSoftMenuBar::AnyFocus);
    ASSERT_NE(menu, nullptr);
    // The top keeps the original entries in their order, and the library browser after them
    // for a short way to an album; the other added ones are in a group, so
    // that every menu fits a small screen in one column.
    std::vector<std::string> top;
    for (QAction *action : menu->actions())
        top.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(top, (Lines{"Connect", "Disconnect", "Set MPD host", "Collection", "Library", "More",
                          "-", "Exit"}));
    // The flat list has the entries of the groups in place of the group itself: "More" is gone,
    // and "Search" to "Off" stand where it was.
    const QList<QAction *> all = menuEntries(menu);
    std::vector<std::string> entries;
    for (QAction *action : all) {
        entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        // Checked before any connection exists: the entries stay enabled in either state, so
        // "Disconnect" can be chosen while disconnected and must then do nothing.
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(entries, (Lines{"Connect", "Disconnect", "Set MPD host", "Collection", "Library",
                              "Search", "Playlists", "Find in queue", "Listen on this phone",
                              "Options", "Now playing", "After this song", "In 15 minutes",
                              "In 30 minutes", "In 60 minutes", "Off", "-", "Exit"}));

    runAttempt();
    ASSERT_TRUE(isConnected());
    // The indexes rely on the order checked above: 1 is "Disconnect", 0 is "Connect" and the last
    // is "Exit".
    all[1]->trigger();
    EXPECT_FALSE(isConnected());
    EXPECT_TRUE(server.waitFinished());

    // The first server's script has ended with its connection, so "Connect" is tried against a new
    // one.
    FakeServer again;
    again.greet().serveTable();
    again.setAnswer("status", statusAnswer("stop"));
    again.start();
    widget->setServer("127.0.0.1", again.port());
    all[0]->trigger();
    settle();
    EXPECT_TRUE(isConnected());

    // The window has to be visible first, or finding it hidden after "Exit" would mean nothing.
    widget->show();
    ASSERT_TRUE(widget->isVisible());
    all.last()->trigger();
    EXPECT_FALSE(widget->isVisible());
}

} // namespace
