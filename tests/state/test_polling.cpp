// Status polling, the now-playing display, the playlist view and the transport controls.
#include "tests/app/mainwidget_fixture.h"

#include <atomic>

namespace
{

using Lines = std::vector<std::string>;

// Shared steps for the polling tests: connect to a server that answers each command from a table,
// change one answer, run a poll, then read the panel's widgets, the captured output or the
// commands the server received. The poll is triggered by hand through updateStatus(), so a test
// decides which status the widget sees next.
class PollingTest : public MainWidgetTest
{
protected:
    // Connects to a table server and forgets what the connect itself sent.
    void connectToTableServer()
    {
        // Answers that the connect itself must see, such as a long playlist or a stopped state,
        // have to be set before this helper is called, because connecting already reads the status
        // and fills the view.
        startTableServer();
        createAndConnect();
        // ASSERT_TRUE leaves the function with a plain return, so the helper has to be void; a
        // failure here ends the helper, not the test that called it.
        ASSERT_TRUE(isConnected());
        server.clearReceived();
    }

    // One tick, with the server's next status; returns what it printed.
    std::string tick(const std::string &status)
    {
        // The answer stays in the table after the tick, so later polls read the same status until
        // a test replaces it. The capture starts just before the poll, so the returned text
        // belongs to this tick alone.
        server.setAnswer("status", status);
        output.start();
        widget->updateStatus();
        settle();
        return output.stop();
    }

    std::string label() const { return panel->infoLabel->text().toStdString(); }
    // The play button shows what a press would do, not the current state: the pause icon stands
    // for a playing server, the start icon for a paused or stopped one.
    bool showsPauseIcon() const
    {
        return isIcon(panel->playButton->icon(), "media-playback-pause");
    }
    bool showsStartIcon() const
    {
        return isIcon(panel->playButton->icon(), "media-playback-start");
    }
    // A reset QProgressBar holds the value one below its minimum, which tells "no progress to
    // show" apart from a song at its very start, where the value is the minimum itself.
    bool barIsReset() const { return panel->progress->value() == panel->progress->minimum() - 1; }
};

// One answer to currentsong and the exact rich text the label must show for it.
struct LabelCase {
    const char *name;
    std::string currentSong;
    std::string label;
};

// All cases run over one connection, and each expected label differs from the one before it, so a
// label left over from the previous case cannot pass.
TEST_F(PollingTest, LabelShowsTheCurrentSongInEachForm)
{
    const std::vector<LabelCase> cases = {
        {"title, artist and album", currentSongAnswer({"a.mp3", "Song A", "Band", "Record"}),
         "<big>Song A</big><br />Band - \"Record\""},
        {"title and artist", currentSongAnswer({"a.mp3", "Song A", "Band", ""}),
         "<big>Song A</big><br />Band"},
        {"title and album", currentSongAnswer({"a.mp3", "Song A", "", "Record"}),
         "<big>Song A</big><br />\"Record\""},
        {"title only", currentSongAnswer({"a.mp3", "Song A", "", ""}), "<big>Song A</big>"},
        {"texts decoded as UTF-8 and simplified",
         currentSongAnswer({"a.mp3", "  Caf\xc3\xa9 \t del   Mar ", " Los  Ni\xc3\xb1os ", "Uno "}),
         "<big>Caf\xc3\xa9 del Mar</big><br />Los Ni\xc3\xb1os - \"Uno\""},
        // The path is decoded as UTF-8, as the playlist shows it, with its blanks kept.
        {"no title: the file path",
         currentSongAnswer({"dir/Caf\xc3\xa9  live.ogg", "", "Band", "Record"}),
         "dir/Caf\xc3\xa9  live.ogg"},
        {"no title: a path of other scripts",
         currentSongAnswer({"b/Bj\xc3\xb6rk/\xe6\x97\xa5\xe6\x9c\xac.ogg", "", "", ""}),
         "b/Bj\xc3\xb6rk/\xe6\x97\xa5\xe6\x9c\xac.ogg"},
        // A placeholder inside the artist's name is text, not a slot for the album.
        {"percent signs in the tags",
         currentSongAnswer({"a.mp3", "100%", "Mr %1 and %2", "Best %1"}),
         "<big>100%</big><br />Mr %1 and %2 - \"Best %1\""},
    };

    connectToTableServer();
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.setAnswer("currentsong", c.currentSong);
        widget->updateStatus();
        settle();
        EXPECT_EQ(label(), c.label);
    }

    // Nothing current, or an entry that is not a song: the label keeps its text.
    for (const std::string answer : {"OK\n", "directory: music\nOK\n"}) {
        SCOPED_TRACE(answer);
        server.setAnswer("currentsong", answer);
        widget->updateStatus();
        settle();
        EXPECT_EQ(label(), cases.back().label);
        EXPECT_TRUE(isConnected());
    }
}

TEST_F(PollingTest, PlayPauseAndStopShowOnTheBarAndTheButtons)
{
    connectToTableServer();

    tick(statusAnswer("play", 0, 50, 200));
    // The bar runs to 512, so 50 of 200 seconds gives 50 * 512 / 200 = 128.
    EXPECT_EQ(panel->progress->value(), 128);
    EXPECT_TRUE(showsPauseIcon());
    EXPECT_TRUE(panel->stopButton->isEnabled());

    // Paused: the bar keeps the fraction, the button offers to play again.
    tick(statusAnswer("pause", 0, 100, 200));
    EXPECT_EQ(panel->progress->value(), 256);
    EXPECT_TRUE(showsStartIcon());
    EXPECT_TRUE(panel->stopButton->isEnabled());

    tick(statusAnswer("stop"));
    EXPECT_TRUE(barIsReset());
    EXPECT_TRUE(showsStartIcon());
    EXPECT_FALSE(panel->stopButton->isEnabled());

    tick(statusAnswer("play", 0, 1, 200));
    // The division drops the fraction: 1 * 512 / 200 is 2.56, shown as 2.
    EXPECT_EQ(panel->progress->value(), 2);
    EXPECT_TRUE(showsPauseIcon());
    EXPECT_TRUE(panel->stopButton->isEnabled());
}

// Puts the buttons by hand into a look that contradicts the state, then ticks with the state
// unchanged. If every tick wrote to the buttons, the planted values would be gone.
TEST_F(PollingTest, ButtonsAreTouchedOnlyWhenTheStateChanges)
{
    connectToTableServer();
    tick(statusAnswer("stop"));
    // The stop button has to be off at this point, or enabling it by hand below would prove
    // nothing.
    ASSERT_FALSE(panel->stopButton->isEnabled());

    // Another tick in the same state leaves what something else did to the buttons.
    panel->stopButton->setEnabled(true);
    panel->playButton->setIcon(loadIcon("media-playback-pause"));
    tick(statusAnswer("stop"));
    EXPECT_TRUE(panel->stopButton->isEnabled());
    EXPECT_TRUE(showsPauseIcon());

    // The change from stop to play sets the pause icon; the start icon is then planted, and the
    // second play tick must leave it in place.
    tick(statusAnswer("play", 0, 1, 100));
    panel->playButton->setIcon(loadIcon("media-playback-start"));
    tick(statusAnswer("play", 0, 2, 100));
    EXPECT_TRUE(showsStartIcon());
}

// The product is 2,560,000,000, above the 2,147,483,647 that a signed 32-bit integer can hold.
// Half of the song has been played, so the right result is 256.
TEST_F(PollingTest, LongElapsedTimesDoNotOverflowTheBar)
{
    connectToTableServer();
    // 5,000,000 * 512 does not fit 32 bits.
    tick(statusAnswer("play", 0, 5000000, 10000000));
    EXPECT_EQ(panel->progress->value(), 256);
}

TEST_F(PollingTest, A300CharacterSongNeverWidensTheWindow)
{
    connectToTableServer();
    widget->resize(400, 640);
    widget->show();
    QCoreApplication::processEvents();
    // The size is taken only after the show and its pending layout events have been handled; an
    // earlier reading could differ from the final size for reasons unrelated to the song.
    const QSize before = widget->size();

    const std::string title(300, 'T');
    server.setAnswer("currentsong", currentSongAnswer({"a.ogg", title, std::string(300, 'A'),
                                                       std::string(300, 'B')}));
    tick(statusAnswer("play", 0, 1, 100));
    QCoreApplication::processEvents();
    // Makes sure the long text really reached the label before the size is compared: "<big>" has 5
    // characters and the title 300, hence 305.
    ASSERT_EQ(label().substr(0, 305), "<big>" + title);
    EXPECT_EQ(widget->size(), before);
    // The minimum size hint is checked as well, since a top-level layout can force a window to
    // grow to its minimum width.
    EXPECT_LE(widget->minimumSizeHint().width(), before.width());

    // Nor does a path without a title.
    server.setAnswer("currentsong",
                     currentSongAnswer({std::string(300, 'p') + ".ogg", "", "", ""}));
    tick(statusAnswer("play", 0, 2, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->size(), before);
}

// A QProgressBar ignores a value outside its range, so an uncapped 250 * 512 / 200 = 640 would
// leave the bar where it was. The test expects 512 for any elapsed time at or past the total.
TEST_F(PollingTest, ElapsedTimePastTheSongsEndShowsAFullBar)
{
    connectToTableServer();
    tick(statusAnswer("play", 0, 100, 200));
    ASSERT_EQ(panel->progress->value(), 256);
    // The server's clock runs past the total: the bar is full, not left at the last value.
    for (const int elapsed : {250, 201, 200, 5000000}) {
        SCOPED_TRACE(elapsed);
        tick(statusAnswer("pause", 0, elapsed, 200));
        EXPECT_EQ(panel->progress->value(), 512);
        // Going back to half between the cases means that each 512 comes from its own tick and not
        // from the case before.
        tick(statusAnswer("play", 0, 100, 200));
        EXPECT_EQ(panel->progress->value(), 256);
    }
}

TEST_F(PollingTest, SongWithoutLengthResetsTheBar)
{
    connectToTableServer();
    // The first tick puts the bar at 25 * 512 / 200 = 64, so the reset that follows is a visible
    // change. With a total of 0 there is no fraction to compute; the bar is reset without a
    // message and the connection stays.
    for (const std::string state : {"play", "pause"}) {
        SCOPED_TRACE(state);
        tick(statusAnswer(state, 0, 25, 200));
        ASSERT_EQ(panel->progress->value(), 64);
        EXPECT_EQ(tick(statusAnswer(state, 0, 30, 0)), "");
        EXPECT_TRUE(barIsReset());
        EXPECT_TRUE(isConnected());
    }
}

// Moving the mark should change the icon of the old row and of the new one, while the list items
// stay the same objects.
TEST_F(PollingTest, CurrentMarkMovesByTwoIconsWithoutRebuildingTheView)
{
    connectToTableServer();
    tick(statusAnswer("play", 0, 1, 100));
    ASSERT_EQ(panel->playlistView->count(), 3);
    EXPECT_EQ(markedRows(), (std::vector<int>{0}));
    // The item is remembered only after the first tick, because that tick still rebuilds the view
    // and replaces the items the connect made. From here on, the same pointer means that no
    // rebuild took place.
    QListWidgetItem *first = panel->playlistView->item(0);
    server.clearReceived();

    tick(statusAnswer("play", 2, 1, 100));
    EXPECT_EQ(markedRows(), (std::vector<int>{2}));
    EXPECT_TRUE(isIcon(panel->playlistView->item(0)->icon(), "media-playlist-none"));
    EXPECT_EQ(panel->playlistView->item(0), first);
    // No playlistinfo among the commands: the playlist version is the same, so the entries are not
    // fetched again.
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong"}));
}

// A position of 0 in the status is ambiguous: it can mean the first song or no song at all. The
// empty answer to currentsong settles it, so row 0 must not be marked.
TEST_F(PollingTest, NoCurrentSongMarksNoEntry)
{
    // The status names no song, which reads as position 0; the current song's answer is empty.
    server.setAnswer("status", statusAnswer("stop", 0, 0, 0, 7));
    server.setAnswer("currentsong", "OK\n");
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    ASSERT_EQ(panel->playlistView->count(), 3);
    EXPECT_EQ(markedRows(), (std::vector<int>{}));
    EXPECT_EQ(label(), "Connected");

    // The third song plays, and then the playlist runs out: its mark goes with it.
    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[2], 2));
    tick(statusAnswer("play", 2, 1, 100, 7));
    EXPECT_EQ(markedRows(), (std::vector<int>{2}));
    // Only the currentsong answer and the state change here; the version stays at 7, so the mark
    // has to be taken off without a rebuild. The next tick, with version 8, covers the path that
    // builds the entries anew.
    server.setAnswer("currentsong", "OK\n");
    tick(statusAnswer("stop", 0, 0, 0, 7));
    EXPECT_EQ(markedRows(), (std::vector<int>{}));
    // A rebuild of the view marks nothing either.
    tick(statusAnswer("stop", 0, 0, 0, 8));
    EXPECT_EQ(panel->playlistView->count(), 3);
    EXPECT_EQ(markedRows(), (std::vector<int>{}));
}

TEST_F(PollingTest, ViewIsRebuiltOnlyWhenThePlaylistVersionChanges)
{
    connectToTableServer();
    // The connect forgets the version it saw, so the first tick builds the view again.
    tick(statusAnswer("play", 0, 1, 100, 1));
    // The order matters: the status brings the version, and the playlist is requested last, once
    // that version is known to differ from the stored one.
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong", "playlistinfo \"-1\""}));

    server.clearReceived();
    tick(statusAnswer("play", 0, 2, 100, 1));
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong"}));

    // Another client appends a song and plays it: one tick shows and marks it.
    std::vector<SongTags> songs = threeSongs();
    songs.push_back({"d.mp3", "", "", ""});
    server.setAnswer("playlistinfo \"-1\"", playlistAnswer(songs));
    server.clearReceived();
    // Position 3 does not exist in the old list of three entries. The mark can land on it only if
    // the new list is in the view before the mark is placed.
    tick(statusAnswer("play", 3, 0, 100, 2));
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong", "playlistinfo \"-1\""}));
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{"Song A", "Song B", "Song C", "d.mp3"}));
    EXPECT_EQ(markedRows(), (std::vector<int>{3}));
}

TEST_F(PollingTest, EntriesShowTitleOrPathDecodedAndSimplified)
{
    // Set before the connect, which fills the view from this answer. Unlike the label, the view
    // simplifies paths too: the leading blank goes and the double blank becomes one.
    server.setAnswer("playlistinfo \"-1\"",
                     playlistAnswer({{"a.mp3", "  Caf\xc3\xa9   Song ", "", ""},
                                     {" dir/b  \xc3\xa9.mp3", "", "Band", "Record"}}));
    connectToTableServer();
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{"Caf\xc3\xa9 Song", "dir/b \xc3\xa9.mp3"}));

    // An OK without entries is an empty playlist and not an error: the view is emptied and the
    // connection kept.
    server.setAnswer("playlistinfo \"-1\"", "OK\n");
    tick(statusAnswer("stop", 0, 0, 0, 5));
    EXPECT_EQ(panel->playlistView->count(), 0);
    EXPECT_TRUE(isConnected());
}

// The directory between the two files is skipped with one printed note, and reading goes on, so
// the song after it still appears.
TEST_F(PollingTest, EntriesOfAnotherKindArePassedOverWithANote)
{
    connectToTableServer();
    server.setAnswer("playlistinfo \"-1\"", "file: a.mp3\nTitle: A\nPos: 0\n"
                                            "directory: music\n"
                                            "file: b.mp3\nTitle: B\nPos: 1\nOK\n");
    EXPECT_EQ(tick(statusAnswer("play", 0, 1, 100, 9)), "wrong type\n");
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(isConnected());
}

TEST_F(PollingTest, LargePlaylistIsListedInFull)
{
    std::vector<SongTags> songs;
    for (int i = 0; i < 20000; i++)
        songs.push_back(
            {"song" + std::to_string(i) + ".mp3", "Title " + std::to_string(i), "", ""});
    server.setAnswer("playlistinfo \"-1\"", playlistAnswer(songs));
    // Positions count from 0, so 19999 is the last of the 20000 entries. The status is in place
    // before the connect, which therefore has to mark the very last row.
    server.setAnswer("status", statusAnswer("play", 19999, 1, 100, 3));
    connectToTableServer();
    ASSERT_EQ(panel->playlistView->count(), 20000);
    EXPECT_EQ(panel->playlistView->item(19999)->text().toStdString(), "Title 19999");
    EXPECT_EQ(markedRows(), (std::vector<int>{19999}));
    // All entries share the two icons.
    EXPECT_EQ(panel->playlistView->item(0)->icon().cacheKey(),
              panel->playlistView->item(500)->icon().cacheKey());
}

// A broken answer to the playlist command, with what the view and the next poll must make of it.
struct FailedRead {
    const char *name;
    std::string answer;
    // The entries the view shows after the read.
    std::vector<std::string> entries;
    // The report's reason when the next exchange meets the failure; empty when none does.
    std::string reason;
};

TEST_F(PollingTest, PlaylistReadFailingPartWayShowsWhatCameAndIsReportedAtTheNextExchange)
{
    // As the blocking loop that tests no error after the read: the entries read so far stay,
    // a broken stream makes the next command fail with the report, and a line that cannot be
    // read or a refusal part-way goes unreported.
    const std::vector<FailedRead> cases = {
        {"time-out",
         "file: a.mp3\nTitle: A\nPos: 0\n",
         {"A"},
         "connection unusable after \"connection timeout\""},
        {"malformed line", "file: a.mp3\nPos: 0\nTitle:A\nOK\n", {"a.mp3"}, ""},
        {"overrun",
         "file: a.mp3\nTitle: " + std::string(60000, 'x') + "\nOK\n",
         {"a.mp3"},
         "connection unusable after \"buffer overrun\""},
        {"closed connection",
         FakeServer::closeReply,
         {},
         "connection unusable after \"connection closed\""},
        {"refusal",
         "file: a.mp3\nTitle: A\nPos: 0\nACK [50@0] {playlistinfo} No such song\n",
         {"A"},
         ""},
        // The entity reader refuses a first line that starts no entry and reads no further.
        {"no entry first",
         "Title: A\nfile: a.mp3\nOK\n",
         {},
         "not done processing current command"},
    };
    for (const FailedRead &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, because several of the failures leave the connection
        // unusable for the next one.
        FakeServer peer;
        // The callback gives the broken answer to the playlist command alone; status and
        // currentsong stay valid, so whatever fails at the next poll stems from the playlist read.
        peer.greet().serve([&c](const std::string &line) -> std::string {
            if (line == "playlistinfo \"-1\"")
                return c.answer;
            if (line == "status")
                return statusAnswer("play", 0, 1, 100, 1);
            return currentSongAnswer(threeSongs()[0]);
        });
        peer.start();
        storeServer("127.0.0.1", peer.port());
        output.start();
        createAndConnect();
        // The connect prints its usual four lines in every case: the failed read leaves no trace
        // in the output at this point.
        EXPECT_EQ(output.stopLines(),
                  (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
        EXPECT_EQ(entryTexts(), c.entries);
        EXPECT_TRUE(isConnected());

        // The capture is started afresh, so the report below can come only from the exchange after
        // the failed read.
        output.start();
        widget->updateStatus();
        settle();
        if (c.reason.empty()) {
            EXPECT_EQ(output.stop(), "");
            EXPECT_TRUE(isConnected());
        } else {
            EXPECT_EQ(output.stopLines(),
                      (Lines{"MPD connection error", " [error=1, errorCode=0, errorAt=0]",
                             " Reason: \"" + c.reason + "\"", "Disconnect()", "Connected==0"}));
            EXPECT_EQ(panel->playlistView->count(), 0);
            EXPECT_FALSE(isConnected());
            EXPECT_TRUE(peer.waitFinished());
        }
        // The widget goes first, while its server still exists; the server is destroyed at the end
        // of the loop body. In the unreported cases the widget is still connected here.
        widget.reset();
    }
}

// A refusal of the status itself is fatal to the connection. In "ACK [4@0]" the 4 becomes
// errorCode and the 0 errorAt, and the whole line is repeated as the reason, inner quotes
// included.
TEST_F(PollingTest, AckAnswerToTheStatusDisconnects)
{
    connectToTableServer();
    EXPECT_EQ(tick("ACK [4@0] {status} you don't have permission for \"status\"\n"),
              "MPD connection error\n [error=18, errorCode=4, errorAt=0]\n Reason: \"ACK [4@0] "
              "{status} you don't have permission for \"status\"\"\nDisconnect()\nConnected==0\n");
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");
}

TEST_F(PollingTest, TimerPollsEverySecondUntilDisconnected)
{
    connectToTableServer();
    // The test never calls updateStatus(), and the lines of the connect have been cleared, so a
    // status request can come only from the widget's own timer.
    EXPECT_TRUE(waitUntil([this] { return !server.receivedLines().empty(); }, 3000));
    EXPECT_EQ(server.receivedLines().front(), "status");
}

// The stored state outlives the disconnect, so a stopped server after a stopped one is no change,
// and a tick without a change does not touch the buttons. The connect must therefore leave the
// stop button off by itself.
TEST_F(PollingTest, ReconnectToAStoppedServerLeavesTheStopButtonOffAndRebuildsTheView)
{
    // Stopped, with the second song chosen to play next.
    const std::string stopped = "state: stop\nsong: 1\nplaylist: 4\nOK\n";
    server.setAnswer("status", stopped);
    connectToTableServer();
    ASSERT_FALSE(panel->stopButton->isEnabled());
    widget->doDisconnect();
    ASSERT_EQ(panel->playlistView->count(), 0);

    FakeServer again;
    again.setAnswer("status", stopped);
    again.setAnswer("currentsong", "OK\n");
    again.setAnswer("playlistinfo \"-1\"", playlistAnswer(threeSongs()));
    again.greet().serveTable();
    again.start();
    // The widget is pointed at the second server while disconnected; doConnect() then uses the new
    // port.
    widget->setServer("127.0.0.1", again.port());
    widget->doConnect();
    settle();
    // Still stopped, as before the disconnect: the stop button stays off, the others are on.
    EXPECT_TRUE(panel->prevButton->isEnabled());
    EXPECT_FALSE(panel->stopButton->isEnabled());
    EXPECT_TRUE(panel->playButton->isEnabled());
    EXPECT_TRUE(panel->nextButton->isEnabled());

    // At the connect no song was current; now the second one is, so the next tick has to mark row
    // 1.
    again.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
    widget->updateStatus();
    settle();
    EXPECT_FALSE(panel->stopButton->isEnabled());
    // Both servers report playlist version 4, yet the disconnect emptied the view. The entries
    // must come back although the number is the same as before.
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{"Song A", "Song B", "Song C"}));
    EXPECT_EQ(markedRows(), (std::vector<int>{1}));

    // Playing again switches it on at the next tick.
    again.setAnswer("status", statusAnswer("play", 1, 5, 100, 4));
    widget->updateStatus();
    settle();
    EXPECT_TRUE(panel->stopButton->isEnabled());
}

// The counterpart of the test above: here the state does change across the reconnect, from stop to
// play, and the tick made by the connect has to notice it.
TEST_F(PollingTest, ReconnectToAPlayingServerAfterAStopEnablesTheStopButtonAtTheFirstTick)
{
    server.setAnswer("status", statusAnswer("stop"));
    connectToTableServer();
    ASSERT_FALSE(panel->stopButton->isEnabled());
    widget->doDisconnect();

    FakeServer again;
    again.setAnswer("status", statusAnswer("play", 0, 5, 100));
    again.setAnswer("currentsong", currentSongAnswer(threeSongs()[0]));
    again.greet().serveTable();
    again.start();
    widget->setServer("127.0.0.1", again.port());
    widget->doConnect();
    settle();
    // doConnect() ticks once: the state has changed from stopped to playing.
    EXPECT_TRUE(panel->stopButton->isEnabled());
    EXPECT_TRUE(showsPauseIcon());
}

// A user action on the widget or its panel, and the one protocol line it must send.
struct Command {
    const char *name;
    std::function<void(MainWidget *, GeneralUI *)> action;
    std::string line;
};

TEST_F(PollingTest, EachControlSendsItsCommand)
{
    const std::vector<Command> cases = {
        {"previous button", [](MainWidget *, GeneralUI *p) { p->prevButton->click(); }, "previous"},
        {"next button", [](MainWidget *, GeneralUI *p) { p->nextButton->click(); }, "next"},
        {"stop button", [](MainWidget *, GeneralUI *p) { p->stopButton->click(); }, "stop"},
        {"activating the third entry",
         [](MainWidget *, GeneralUI *p) {
             // The signal is emitted directly, since what counts as activating an entry by mouse
             // or keyboard depends on the platform. Row 2 is the third entry, and its number is
             // sent as it is, counted from 0.
             emit p->playlistView->itemActivated(p->playlistView->item(2));
         },
         "play \"2\""},
        {"volume up", [](MainWidget *w, GeneralUI *) { QMetaObject::invokeMethod(w, "volumeUp"); },
         "volume +5"},
        {"volume down",
         [](MainWidget *w, GeneralUI *) { QMetaObject::invokeMethod(w, "volumeDown"); },
         "volume -5"},
        {"clear playlist",
         [](MainWidget *w, GeneralUI *) { QMetaObject::invokeMethod(w, "clearPlaylist"); },
         "clear"},
    };
    connectToTableServer();
    for (const Command &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReceived();
        output.start();
        c.action(widget.get(), panel);
        settle();
        EXPECT_EQ(output.stop(), "");
        // Comparing the whole list shows that the action sent its command once and nothing
        // besides.
        EXPECT_EQ(server.receivedLines(), (Lines{c.line}));
        EXPECT_TRUE(isConnected());
    }
    // Clearing leaves the view to the next tick.
    EXPECT_EQ(panel->playlistView->count(), 3);
}

TEST_F(PollingTest, PlayPauseDecidesOnTheStoredState)
{
    // Stored state and resulting command: playing asks for a pause with "1", paused resumes with
    // "0", and stopped needs a plain play.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"play", "pause \"1\""}, {"pause", "pause \"0\""}, {"stop", "play"}};
    connectToTableServer();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        tick(statusAnswer(c.first, 0, 1, 100));
        // The server's state changes, but two quick presses go by the stored one.
        server.setAnswer("status", statusAnswer("pause", 0, 1, 100));
        server.clearReceived();
        // No tick runs between the two presses, so both must send the same command. If the first
        // press altered the stored state, a playing server would get "1" and then "0".
        panel->playButton->click();
        panel->playButton->click();
        settle();
        EXPECT_EQ(server.receivedLines(), (Lines{c.second, c.second}));
        EXPECT_TRUE(isConnected());
    }
}

TEST_F(PollingTest, APressDuringATickDecidesOnTheStateThatTickReads)
{
    // Another client pauses the server; the tick that reads it is slow to be answered.
    std::atomic<bool> pausedElsewhere{false};
    // These flags are atomic because the server's callback reads and writes them on another thread
    // while the test goes on.
    std::atomic<bool> pressed{false};
    std::atomic<int> statuses{0};
    server.greet().serve([&](const std::string &line) -> std::string {
        // The count goes up for status requests alone, as && stops at the first false operand. It
        // stands before the pausedElsewhere test, so quick and slow requests are both counted.
        const bool slow = line == "status" && ++statuses > 0 && pausedElsewhere;
        // The status is answered once the button has been pressed.
        for (int waited = 0; slow && !pressed && waited < 5000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The slow answer reports a pause, the others play. The wait above ends after about 5
        // seconds even without a press, so a failing test cannot hang the server.
        return threeSongReply(line, statusAnswer(slow ? "pause" : "play", 0, 10, 200, 1));
    });
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    // An ordinary tick first, so that "play" is the stored state and a press going by it would
    // send pause "1".
    widget->updateStatus();
    settle();

    pausedElsewhere = true;
    const int before = statuses;
    widget->updateStatus();
    // Once the count has risen, the server holds the request and has not answered it, so the press
    // below falls within the tick.
    ASSERT_TRUE(waitUntil([&] { return statuses > before; }, 3000));
    // Pressed while the tick's status is awaited: the press goes by what that tick reads.
    panel->playButton->click();
    // Set only after the click; the other way round, the answer could arrive before the press.
    pressed = true;
    settle();
    const Lines lines = server.receivedLines();
    // Resuming with "0" fits the pause that the tick reads, while "1" would come from the older
    // playing state.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "pause \"0\""), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "pause \"1\""), lines.end());
    EXPECT_TRUE(isConnected());
}

// A status answer cut short by a line without a colon, and the exact text the widget must print
// for it.
struct UnreadCase {
    const char *name;
    std::string status;
    std::string report;
};

TEST_F(PollingTest, AStatusLineWithoutAColonEndsTheReadAndTheNextCommandFails)
{
    const std::vector<UnreadCase> cases = {
        // The status read stops at the line and is used; the current song is never asked.
        {"after the state", "volume: 50\nstate: play\nsong: 1\nno colon\ntime: 5:100\nOK\n",
         "MPD connection error\n [error=1, errorCode=0, errorAt=0]\n Reason: \"not done "
         "processing current command\"\nDisconnect()\nConnected==0\n"},
        // The refusal at its end is never read either.
        {"before a refusal", "state: play\nno colon\nACK [50@0] {status} gone\n",
         "MPD connection error\n [error=1, errorCode=0, errorAt=0]\n Reason: \"not done "
         "processing current command\"\nDisconnect()\nConnected==0\n"},
        // Before the state the status has none.
        {"before the state", "volume: 50\nno colon\nstate: play\nOK\n",
         "MPD connection error\n [error=1, errorCode=0, errorAt=0]\n Reason: \"state not "
         "found\"\nDisconnect()\nConnected==0\n"},
    };
    for (const UnreadCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer peer;
        // The connect gets a valid status; the broken one replaces it only afterwards, so the
        // failure belongs to a single poll on a working connection.
        peer.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
        peer.setAnswer("currentsong", currentSongAnswer(threeSongs()[0]));
        peer.setAnswer("playlistinfo \"-1\"", playlistAnswer(threeSongs()));
        peer.greet().serveTable();
        peer.start();
        storeServer("127.0.0.1", peer.port());
        createAndConnect();
        ASSERT_TRUE(isConnected());
        peer.clearReceived();
        peer.setAnswer("status", c.status);
        output.start();
        widget->updateStatus();
        settle();
        EXPECT_EQ(output.stop(), c.report);
        // Only the status reached the server: the unread rest of its answer makes the next command
        // fail before it is sent.
        EXPECT_EQ(peer.receivedLines(), (Lines{"status"}));
        EXPECT_FALSE(isConnected());
        widget.reset();
    }
}

// The status is well formed but its state is none of play, pause and stop. The connection holds,
// and a press has no state to decide on, so it sends nothing and prints nothing.
TEST_F(PollingTest, PlayPauseBeforeAKnownStateSendsNothing)
{
    server.setAnswer("status", "state: buffering\nOK\n");
    connectToTableServer();
    output.start();
    widget->playPause();
    settle();
    EXPECT_EQ(output.stop(), "");
    EXPECT_TRUE(server.receivedLines().empty());
    EXPECT_TRUE(isConnected());
}

// A refused control command ends the connection just as a refused status does, and the disconnect
// also empties the view and resets the bar.
TEST_F(PollingTest, RefusedCommandDisconnects)
{
    server.setAnswer("next", "ACK [50@0] {next} No such song\n");
    connectToTableServer();
    output.start();
    widget->nextSong();
    settle();
    EXPECT_EQ(
        output.stopLines(),
        (Lines{"MPD connection error", " [error=18, errorCode=50, errorAt=0]",
               " Reason: \"ACK [50@0] {next} No such song\"", "Disconnect()", "Connected==0"}));
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(panel->playlistView->count(), 0);
    EXPECT_TRUE(barIsReset());
}

TEST_F(PollingTest, DisconnectedControlsAndRebuildsDoNothing)
{
    connectToTableServer();
    widget->doDisconnect();
    server.clearReceived();
    output.start();
    // The methods are called directly, so the check does not depend on whether the buttons are
    // enabled while disconnected.
    widget->prevSong();
    widget->nextSong();
    settle();
    widget->stopPlayback();
    widget->playPause();
    settle();
    widget->volumeUp();
    widget->volumeDown();
    widget->clearPlaylist();
    widget->updatePlaylist();
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(panel->playlistView->count(), 0);
    // Waiting for the server to finish first means that no late line can still arrive after the
    // list has been checked.
    EXPECT_TRUE(server.waitFinished());
    EXPECT_TRUE(server.receivedLines().empty());
}

} // namespace
