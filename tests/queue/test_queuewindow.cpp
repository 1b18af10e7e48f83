// The queue through the real window against the fake server: the entry menu's edits reach the
// song it was opened on, Play next, and a big queue read in windows on the side connection.
#include "tests/app/queuewindow_fixture.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "controller/state/pollingflow.h"
#include "tests/support/queuemodel.h"
#include "views/playlistmenu.h"

namespace
{

using Lines = std::vector<std::string>;

class QueueWindowTest : public QueueServerWindowTest
{
protected:
    // The view shows every song of the queue, in its order, as plain titles.
    bool inStep()
    {
        std::lock_guard<std::mutex> hold(lock);
        QListWidget *list = panel->playlistView;
        if (list->count() != (int)model.songs.size())
            return false;
        for (int pos = 0; pos < list->count(); pos++)
            if (list->item(pos)->text().toStdString() != model.songs[(size_t)pos].title)
                return false;
        return true;
    }

    // One tick now, instead of waiting for the timer's.
    void tickNow()
    {
        widget->findChild<PollingFlow *>()->tick();
        settle();
    }

    PlaylistMenu *entryMenu() const { return panel->playlistView->findChild<PlaylistMenu *>(); }

    void choose(const QString &text)
    {
        for (QAction *action : entryMenu()->menu()->actions())
            if (action->text() == text) {
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    int idAt(int pos)
    {
        std::lock_guard<std::mutex> hold(lock);
        return model.songs[(size_t)pos].id;
    }

    int posOf(int id)
    {
        std::lock_guard<std::mutex> hold(lock);
        return model.posOf(id);
    }

    // The main connection's lines besides the status and the current song of the ticks.
    Lines edits() const
    {
        Lines lines;
        for (const std::string &line : server.receivedLines())
            if (line != "status" && line != "currentsong" && line != "playlistinfo \"-1\"")
                lines.push_back(line);
        return lines;
    }
};

struct ShiftCase {
    const char *entry;
    // The line sent for the pressed song's id.
    std::function<std::string(int id)> line;
    // Where the song is afterwards: -1 when it is gone.
    int finalPos;
};

TEST_F(QueueWindowTest, TheMenuActsOnThePressedSongWhileTheQueueShiftsUnderIt)
{
    const std::vector<ShiftCase> cases = {
        {"Remove from playlist", [](int id) { return "deleteid \"" + std::to_string(id) + "\""; },
         -1},
        {"Move to top", [](int id) { return "moveid \"" + std::to_string(id) + "\" \"0\""; }, 0},
    };
    startQueueServer(20);
    ASSERT_TRUE(waitUntil([this] { return inStep(); }));
    for (const ShiftCase &c : cases) {
        SCOPED_TRACE(c.entry);
        const int pressed = idAt(5);
        entryMenu()->openAt(5, QPoint(10, 10));
        // Another client adds a song at the top: the row the menu was opened on now holds
        // the song before the pressed one.
        {
            std::lock_guard<std::mutex> hold(lock);
            model.append("Another client's", 0);
        }
        tickNow();
        ASSERT_TRUE(waitUntil([this] { return inStep(); }));
        ASSERT_NE(idAt(5), pressed);
        EXPECT_TRUE(entryMenu()->menu()->isVisible());
        server.clearReceived();
        choose(c.entry);
        EXPECT_EQ(edits(), Lines{c.line(pressed)});
        EXPECT_EQ(posOf(pressed), c.finalPos);
        EXPECT_TRUE(isConnected());
        entryMenu()->menu()->hide();
        tickNow();
    }
}

TEST_F(QueueWindowTest, PlayNextMovesThePressedSongToRightAfterTheCurrentOne)
{
    startQueueServer(20);
    {
        std::lock_guard<std::mutex> hold(lock);
        model.current = 3;
    }
    tickNow();
    ASSERT_TRUE(waitUntil([this] { return inStep(); }));
    const int pressed = idAt(12);
    server.clearReceived();
    entryMenu()->openAt(12, QPoint(10, 10));
    choose("Play next");
    EXPECT_EQ(edits(), (Lines{"moveid \"" + std::to_string(pressed) + "\" \"4\""}));
    EXPECT_EQ(posOf(pressed), 4);
    EXPECT_TRUE(isConnected());
}

TEST_F(QueueWindowTest, ABigQueueComesInWindowsOnTheSideConnection)
{
    startQueueServer(5000);
    ASSERT_TRUE(waitUntil([this] { return inStep(); }, 30000));
    EXPECT_EQ(panel->playlistView->count(), 5000);
    const Lines main = server.receivedLines();
    EXPECT_EQ(std::count(main.begin(), main.end(), "playlistinfo \"-1\""), 0);
    const Lines side = server.sideReceivedLines();
    ASSERT_FALSE(side.empty());
    // Windows of at most 500 songs that together read the whole queue once.
    int covered = 0;
    for (const std::string &line : side) {
        int start = -1, end = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "playlistinfo \"%d:%d\"", &start, &end), 2) << line;
        EXPECT_GT(end, start) << line;
        EXPECT_LE(end - start, 500) << line;
        covered += end - start;
    }
    EXPECT_EQ(covered, 5000);

    // A move by another client: the positions and ids first, and the view follows.
    {
        std::lock_guard<std::mutex> hold(lock);
        model.move(4999, 0);
    }
    const size_t sideBefore = server.sideReceivedLines().size();
    tickNow();
    ASSERT_TRUE(waitUntil([this] { return inStep(); }, 30000));
    const Lines after = server.sideReceivedLines();
    ASSERT_GT(after.size(), sideBefore);
    EXPECT_EQ(after[sideBefore].compare(0, 16, "plchangesposid \""), 0) << after[sideBefore];
    const Lines mainAfter = server.receivedLines();
    EXPECT_EQ(std::count(mainAfter.begin(), mainAfter.end(), "playlistinfo \"-1\""), 0);
}

TEST_F(QueueWindowTest, WithTheDetailsOffTheEntriesAreThePlainTitles)
{
    startQueueServer(20);
    ASSERT_TRUE(waitUntil([this] { return inStep(); }));
    std::vector<std::string> titles;
    for (const QueueModel::Song &song : model.songs)
        titles.push_back(song.title);
    EXPECT_EQ(entryTexts(), titles);
    // A queue this short is read whole on the main connection, as always.
    const Lines main = server.receivedLines();
    EXPECT_NE(std::find(main.begin(), main.end(), "playlistinfo \"-1\""), main.end());
    EXPECT_EQ(server.sideReceivedLines(), Lines{});
}

} // namespace
