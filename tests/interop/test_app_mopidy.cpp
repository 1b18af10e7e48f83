// The application, offscreen, against a real MPD-protocol server (mopidy): connecting, the
// panel following real playback, the transport controls, the collection flow, and a view
// that follows what another client does to the playlist.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controller/window/mainwidget.h"
#include "tests/app/eventloop.h"
#include "tests/app/panelprobe.h"
#include "tests/interop/mopidypeer.h"
#include "tests/interop/mopidywindow.h"
#include "views/collectiondialog.h"
#include "views/generalui.h"
#include "views/icons.h"

namespace
{

// Names from the server and from the library constants are UTF-8 bytes, and some hold letters such
// as "Ö", so each comparison with a widget's text goes through this conversion.
QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.c_str());
}

QStringList utf8List(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << utf8(text);
    return list;
}

// Two independent clients meet in these tests: the window under test, and the test's own socket
// behind mopidy().ask(), which plays the other client and tells what the server really holds. A
// change made through the socket is expected in the panel after tick().
class MopidyApp : public MopidyWindowTest
{
protected:
    // One timer tick, run directly: whatever the server settled on must show after it.
    void tick()
    {
        // The slot only queues its exchange, so the panel may be read once settle() has seen the
        // session idle. This settle() is the fixture's and watches the window; mopidy().settle()
        // watches the server's player.
        widget->updateStatus();
        settle();
        ASSERT_TRUE(isConnected()) << "the window disconnected during the tick";
    }

    QStringList entryTexts() const
    {
        QStringList texts;
        for (int row = 0; row < panel->playlistView->count(); row++)
            texts << panel->playlistView->item(row)->text();
        return texts;
    }

    // The leading :: is needed: inside the class the member's name hides the free function that
    // takes a list, and the call would not compile.
    std::vector<int> markedRows() const { return ::markedRows(panel->playlistView); }

    // The label as the user reads it: its markup rendered, each line break a "\n".
    QString labelText() const
    {
        // Rendering the markup also resolves its entities, so expected texts can be written with
        // the plain names, double quotes included.
        QTextDocument document;
        document.setHtml(panel->infoLabel->text());
        return document.toPlainText().replace(QChar::LineSeparator, '\n');
    }

    // Waits for the server to settle, then runs one tick.
    void settleAndTick(const std::string &state, int song, double fromSeconds = 0)
    {
        // The server has to settle first, because a tick taken while the player is still changing
        // would show a passing state. The status is kept for the failure message. A failed ASSERT
        // here leaves this helper without the tick, but the calling test goes on.
        PeerAnswer status;
        ASSERT_TRUE(mopidy().settle(state, song, fromSeconds, &status))
            << "state " << status.value("state") << ", song " << status.value("song");
        tick();
    }

    QListWidget *collectionList() const
    {
        // The dialog is looked up at each call, so the helper also works before one exists and
        // then gives null.
        CollectionDialog *dialog = widget->findChild<CollectionDialog *>();
        return dialog != nullptr ? dialog->findChild<QListWidget *>() : nullptr;
    }

    QStringList collectionEntries() const
    {
        QStringList texts;
        QListWidget *list = collectionList();
        // Without a dialog the loop ends at once and the result is an empty list, which a
        // comparison in the test then reports.
        for (int row = 0; list != nullptr && row < list->count(); row++)
            texts << list->item(row)->text();
        return texts;
    }

    // Activates the first entry of the collection list with this text, as a tap does.
    void chooseInCollection(const QString &text)
    {
        // The text is matched whole and the first match is taken, which matters for "Echo", listed
        // twice. The signal is emitted directly instead of through mouse events, and settle() lets
        // the server's answer arrive, so the caller can read the next list straight away.
        QListWidget *list = collectionList();
        ASSERT_NE(list, nullptr);
        QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        emit list->itemActivated(items.first());
        settle();
    }
};

TEST_F(MopidyApp, ConnectsAndListsTheServersPlaylist)
{
    // The songs are queued before the window exists, so its first update has to fetch them without
    // any change being made later.
    queueSongs(0, 3);
    connectWindow();
    ASSERT_TRUE(runUntil([&] { return panel->playlistView->count() == 3; }));
    EXPECT_EQ(entryTexts(),
              utf8List({MopidyPeer::titlesA[0], MopidyPeer::titlesA[1], MopidyPeer::titlesA[2]}));
    for (QPushButton *button : {panel->prevButton, panel->playButton, panel->nextButton})
        EXPECT_TRUE(button->isEnabled());
    // The first status seen is a change into stopped, which disables the stop button.
    EXPECT_FALSE(panel->stopButton->isEnabled());
    // Stopped before anything played: mopidy names no current song, so the label stays.
    EXPECT_EQ(panel->infoLabel->text(), QStringLiteral("Connected"));
    // A reset QProgressBar holds one less than its minimum, -1 on a scale from 0, which tells an
    // empty bar from a song at its very start.
    EXPECT_EQ(panel->progress->value(), panel->progress->minimum() - 1);
}

TEST_F(MopidyApp, PanelFollowsRealPlaybackWithinOneTick)
{
    queueSongs(0, 3);
    connectWindow();

    ASSERT_TRUE(mopidy().ask("play \"1\"").ok);
    settleAndTick("play", 1, 2.0);
    // "time" reads as elapsed:total and atoi stops at the colon. It is asked after the tick, so it
    // is no earlier than the position the bar was drawn from and can serve as its upper bound.
    // With 2 seconds as the lower bound and 3 read here, the bar must lie between 2 * 512 / 20 =
    // 51 and 3 * 512 / 20 = 76.
    int elapsed = atoi(mopidy().ask("status").value("time").c_str());
    EXPECT_EQ(labelText(), utf8(MopidyPeer::titlesA[1] + "\n" + MopidyPeer::artistA + " - \"" +
                                MopidyPeer::albumA + "\""));
    EXPECT_EQ(markedRows(), std::vector<int>{1});
    // The bar shows the elapsed part of the 20-second song on its 0..512 scale.
    EXPECT_GE(panel->progress->value(), 2 * 512 / 20);
    EXPECT_LE(panel->progress->value(), elapsed * 512 / 20);
    EXPECT_TRUE(isIcon(panel->playButton->icon(), "media-playback-pause"));
    EXPECT_TRUE(panel->stopButton->isEnabled());

    // Time goes on: the next tick moves the bar.
    int before = panel->progress->value();
    // Waiting for a full second beyond the time read above makes the strict comparison reliable:
    // if that was 3, the bar stood at 76 at most and now has to reach 4 * 512 / 20 = 102.
    ASSERT_TRUE(mopidy().settle("play", 1, (double)elapsed + 1.0));
    tick();
    EXPECT_GT(panel->progress->value(), before);

    ASSERT_TRUE(mopidy().ask("pause \"1\"").ok);
    settleAndTick("pause", 1);
    EXPECT_TRUE(isIcon(panel->playButton->icon(), "media-playback-start"));
    // Pausing must keep the position; a bar emptied as for a stop would fall below the earlier
    // value.
    EXPECT_GE(panel->progress->value(), before);

    ASSERT_TRUE(mopidy().ask("play \"2\"").ok);
    settleAndTick("play", 2);
    EXPECT_EQ(markedRows(), std::vector<int>{2});
    EXPECT_TRUE(labelText().startsWith(utf8(MopidyPeer::titlesA[2]) + "\n"));

    ASSERT_TRUE(mopidy().ask("stop").ok);
    // No particular song is expected once stopped, so -1 accepts whatever the status names.
    settleAndTick("stop", -1);
    EXPECT_EQ(panel->progress->value(), panel->progress->minimum() - 1);
    EXPECT_FALSE(panel->stopButton->isEnabled());
    EXPECT_TRUE(isIcon(panel->playButton->icon(), "media-playback-start"));
}

// Each press is followed by what the server settled on and one tick, as the timer would.
TEST_F(MopidyApp, TransportButtonsMoveTheServer)
{
    // Four songs let "next" be pressed twice from the first one without running off the end of the
    // queue.
    queueSongs(0, 4);
    connectWindow();
    tick();

    struct Step {
        const char *name;
        // A pointer to member names the button in the table, and the loop applies it to the panel
        // of this test's window.
        QPushButton *GeneralUI::*button;
        const char *state;
        int song;
    };
    // The steps form one sequence, each starting from the state the one before it left, so they
    // can't be reordered alone. The last expects song 1 because "previous" had gone back from 2 to
    // 1 before the stop.
    const std::vector<Step> steps = {
        {"play while stopped", &GeneralUI::playButton, "play", 0},
        {"pause while playing", &GeneralUI::playButton, "pause", 0},
        {"resume while paused", &GeneralUI::playButton, "play", 0},
        {"next", &GeneralUI::nextButton, "play", 1},
        {"next again", &GeneralUI::nextButton, "play", 2},
        {"previous", &GeneralUI::prevButton, "play", 1},
        {"stop", &GeneralUI::stopButton, "stop", -1},
        {"play after stop", &GeneralUI::playButton, "play", 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        (panel->*step.button)->click();
        // The click only queues a command. It has to be exchanged with the server before the
        // server is asked what it settled on.
        settle();
        ASSERT_TRUE(isConnected());
        settleAndTick(step.state, step.song);
        // The stop step names no song, so it makes no claim about the marked row.
        if (step.song >= 0) {
            EXPECT_EQ(markedRows(), std::vector<int>{step.song});
        }
        EXPECT_EQ(isIcon(panel->playButton->icon(), "media-playback-pause"),
                  std::string(step.state) == "play");
        EXPECT_EQ(panel->stopButton->isEnabled(), std::string(step.state) != "stop");
    }
}

TEST_F(MopidyApp, ActivatingAnEntryJumpsToIt)
{
    // Places 6 to 9 are the first four songs of album B, so a row differs from its place in the
    // library: row 2 is place 8, which is titlesB[2].
    queueSongs(6, 4);
    connectWindow();
    ASSERT_TRUE(runUntil([&] { return panel->playlistView->count() == 4; }));

    emit panel->playlistView->itemActivated(panel->playlistView->item(2));
    settle();
    ASSERT_TRUE(isConnected());
    settleAndTick("play", 2);
    EXPECT_EQ(markedRows(), std::vector<int>{2});
    EXPECT_EQ(labelText(), utf8(MopidyPeer::titlesB[2] + "\n" + MopidyPeer::artistB + " - \"" +
                                MopidyPeer::albumB + "\""));

    emit panel->playlistView->itemActivated(panel->playlistView->item(0));
    settle();
    settleAndTick("play", 0);
    EXPECT_EQ(markedRows(), std::vector<int>{0});
}

// The server refuses a jump to an entry that another client has just removed: the error
// ends the connection, as every error does.
TEST_F(MopidyApp, AJumpTheServerRefusesDisconnects)
{
    queueSongs(0, 3);
    connectWindow();
    ASSERT_TRUE(runUntil([&] { return panel->playlistView->count() == 3; }));
    ASSERT_TRUE(mopidy().ask("clear").ok);

    // No tick is run after the clear, so the view still holds the row of a song the server has
    // already dropped.
    emit panel->playlistView->itemActivated(panel->playlistView->item(2));
    settle();
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(panel->infoLabel->text(), QStringLiteral("Not connected"));
    EXPECT_EQ(panel->playlistView->count(), 0);
    // The test's own connection still gets an answer, and the refused jump has started nothing.
    EXPECT_EQ(mopidy().ask("status").value("state"), "stop");
}

TEST_F(MopidyApp, CollectionFlowAddsEverySongOfTheChosenTitle)
{
    connectWindow();
    widget->showCollectionDialog();
    settle();
    ASSERT_NE(collectionList(), nullptr);
    QStringList artists = collectionEntries();
    // The server sends its artists in no fixed order, so both sides are sorted; the titles further
    // down are compared in track order as they come.
    std::sort(artists.begin(), artists.end());
    QStringList expectedArtists = utf8List({MopidyPeer::artistA, MopidyPeer::artistB});
    std::sort(expectedArtists.begin(), expectedArtists.end());
    EXPECT_EQ(artists, expectedArtists);

    chooseInCollection(utf8(MopidyPeer::artistA));
    EXPECT_EQ(collectionEntries(), QStringList({"..", utf8(MopidyPeer::albumA)}));
    chooseInCollection(utf8(MopidyPeer::albumA));
    QStringList titles = collectionEntries();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.takeFirst(), QStringLiteral(".."));
    EXPECT_EQ(titles, utf8List(MopidyPeer::titlesA));

    // Two songs share the title: both are appended, in the server's order.
    chooseInCollection(QStringLiteral("Echo"));
    EXPECT_TRUE(isConnected());
    std::vector<std::string> echoes = mopidy().findUris("title", "Echo");
    EXPECT_EQ(mopidy().ask("playlistinfo").values("file"), echoes);
    // This size guards the comparison above, which two empty lists would also pass.
    EXPECT_EQ(echoes.size(), 2u);

    // Up to the albums and the artists, and down the other artist's names, which hold
    // backslashes and double quotes.
    chooseInCollection(QStringLiteral(".."));
    EXPECT_EQ(collectionEntries(), QStringList({"..", utf8(MopidyPeer::albumA)}));
    chooseInCollection(QStringLiteral(".."));
    // The artists are the top level and have no ".." row, so two entries are the two artists.
    EXPECT_EQ(collectionEntries().size(), 2);
    chooseInCollection(utf8(MopidyPeer::artistB));
    chooseInCollection(utf8(MopidyPeer::albumB));
    chooseInCollection(utf8("Slash\\Dot"));
    chooseInCollection(utf8("Quote \"Unquote\""));
    std::vector<std::string> expected = echoes;
    // at(0) throws when the find returns nothing, so a wrongly quoted name fails here instead of
    // shortening the expected queue.
    expected.push_back(mopidy().findUris("title", "Slash\\Dot").at(0));
    expected.push_back(mopidy().findUris("title", "Quote \"Unquote\"").at(0));
    EXPECT_EQ(mopidy().ask("playlistinfo").values("file"), expected);

    tick();
    EXPECT_EQ(entryTexts(), QStringList({"Echo", "Echo", "Slash\\Dot", "Quote \"Unquote\""}));
    EXPECT_TRUE(isConnected());
}

TEST_F(MopidyApp, ViewFollowsAnotherClientsChangesWithinOneTick)
{
    connectWindow();
    tick();
    EXPECT_EQ(panel->playlistView->count(), 0);

    struct Step {
        const char *name;
        std::function<void()> change;
        QStringList entries;
    };
    // Each step gives the whole queue expected after its change, built on the steps before. Place
    // 9 is album B's fourth song, titlesB[3], and moving entry 1 to 0 swaps the two that remain.
    const std::vector<Step> steps = {
        {"two songs added", [] { queueSongs(0, 2); },
         utf8List({MopidyPeer::titlesA[0], MopidyPeer::titlesA[1]})},
        {"one more", [] { queueSongs(9, 1); },
         utf8List({MopidyPeer::titlesA[0], MopidyPeer::titlesA[1], MopidyPeer::titlesB[3]})},
        {"first deleted", [] { ASSERT_TRUE(mopidy().ask("delete \"0\"").ok); },
         utf8List({MopidyPeer::titlesA[1], MopidyPeer::titlesB[3]})},
        {"moved", [] { ASSERT_TRUE(mopidy().ask("move \"1\" \"0\"").ok); },
         utf8List({MopidyPeer::titlesB[3], MopidyPeer::titlesA[1]})},
        {"cleared", [] { ASSERT_TRUE(mopidy().ask("clear").ok); }, QStringList()},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        tick();
        EXPECT_EQ(entryTexts(), step.entries);
    }
}

TEST_F(MopidyApp, VolumeStepsAndClearingReachTheServer)
{
    queueSongs(0, 2);
    connectWindow();
    // The volume is changed behind the window's back. Reaching 45 shows that the step starts from
    // the server's 40; from the 50 set by the reset it would give 55.
    ASSERT_TRUE(mopidy().ask("setvol \"40\"").ok);
    widget->volumeUp();
    settle();
    EXPECT_EQ(mopidy().ask("status").number("volume"), 45);
    // Both steps are queued before either is waited for and must still add up: 45, 40, 35.
    widget->volumeDown();
    widget->volumeDown();
    settle();
    EXPECT_EQ(mopidy().ask("status").number("volume"), 35);

    // The view must hold songs before the clear, or its being empty afterwards would prove
    // nothing.
    ASSERT_TRUE(runUntil([&] { return panel->playlistView->count() == 2; }));
    widget->clearPlaylist();
    settle();
    EXPECT_EQ(mopidy().ask("status").number("playlistlength"), 0);
    tick();
    EXPECT_EQ(panel->playlistView->count(), 0);
    EXPECT_TRUE(isConnected());
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowTests(argc, argv);
}
