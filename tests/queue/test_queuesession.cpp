// The queue's features on the session's own connections against the fake server: the big
// queue's windows on the side connection, the edits on the main one, and what each wire
// carries.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <mutex>

#include "controller/queue/playlistqueue.h"
#include "controller/queue/queueloader.h"
#include "controller/session/session.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "tests/support/fakeserver.h"
#include "tests/support/queuefigures.h"
#include "tests/support/queuemodel.h"
#include "views/generalui.h"
#include "views/icons.h"
#include "views/playlistmenu.h"

namespace
{

using Lines = std::vector<std::string>;

// Fixture that joins a real Session, the playlist view with its menu, and a PlaylistQueue to a
// fake server. Both of the session's connections are answered from one model, but the server
// records their lines apart, which lets a test tell which wire carried what. Nothing polls here: a
// test changes the model, calls tick() to pass on a status, then runs the event loop until
// inStep() holds.
class QueueSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.greet("OK MPD 0.23.0\n")
            .serve([this](const std::string &line) { return answer(line); })
            .serveSideConnections([this](const std::string &line) { return answer(line); },
                                  "OK MPD 0.23.0\n");
        server.start();
        session.setServer("127.0.0.1", server.port());
        ASSERT_TRUE(session.open());
        // The session becomes ready only as the event loop runs, and the queue below is built on
        // its two connections, so this wait comes first.
        ASSERT_TRUE(runUntil([this] { return session.isReady(); }));

        window.reset(new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        panel = new GeneralUI(window.get());
        layout->addWidget(panel);
        menu = new PlaylistMenu(panel->playlistView);
        // Both icons are the same one, so these tests can't tell the current row by its icon.
        queue = std::make_unique<PlaylistQueue>(panel->playlistView, menu, session.main(),
                                                session.side(), icon, icon, [] { return 0; });
        window->resize(480, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::string answer(const std::string &line)
    {
        // Both connections answer through here, so the lock also keeps a side answer from seeing a
        // change half made.
        std::lock_guard<std::mutex> hold(lock);
        return model.answer(line + "\n");
    }

    // A status on the main connection, handed on as the window does.
    bool tick()
    {
        QueueFigures figures;
        // The status is really asked for on the main connection, so each tick adds a "status" line
        // there. Its answer needs the lock, so a test must release the lock before calling tick().
        if (!readQueueFigures(session.main(), &figures))
            return false;
        return queue->followStatus(figures.length, figures.version, -1, -1);
    }
    bool inStep()
    {
        std::lock_guard<std::mutex> hold(lock);
        QListWidget *list = panel->playlistView;
        // A matching count alone isn't enough, since rows can exist before their songs are read;
        // the loader must be complete as well.
        if (!queue->loader()->isComplete() || list->count() != (int)model.songs.size())
            return false;
        for (int pos = 0; pos < list->count(); pos++)
            if (list->item(pos)->text().toStdString() != model.songs[(size_t)pos].title)
                return false;
        return true;
    }
    Lines mainLines() const { return server.receivedLines(); }

    // The queue is declared last and so destroyed first, while the view, session and connections
    // it was given still exist. The server likewise goes before the model and lock its handlers
    // use.
    std::mutex lock;
    QueueModel model{5000};
    FakeServer server;
    Session session;
    std::unique_ptr<QWidget> window;
    GeneralUI *panel = nullptr;
    PlaylistMenu *menu = nullptr;
    QIcon icon = loadIcon("media-playlist-none");
    std::unique_ptr<PlaylistQueue> queue;
};

TEST_F(QueueSessionTest, TheWindowsGoOnTheSideConnectionAndTheEditsOnTheMainOne)
{
    ASSERT_TRUE(tick());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    // The main connection carried the status only.
    EXPECT_EQ(mainLines(), Lines{"status"});
    const Lines side = server.sideReceivedLines();
    ASSERT_FALSE(side.empty());
    EXPECT_EQ(side[0], "playlistinfo \"0:200\"");
    for (const std::string &line : side)
        EXPECT_EQ(line.compare(0, 14, "playlistinfo \""), 0) << line;

    // The menu opened on a song; another client moves songs before the user chooses.
    const int pressed = model.songs[4321].id;
    // The menu opens on row 4321, but the test keeps the song's id, as the row will soon hold
    // another song.
    menu->openAt(4321, QPoint(10, 10));
    {
        std::lock_guard<std::mutex> hold(lock);
        // The pressed song goes from 4321 to 4320 with the first move, back to 4321 with the
        // second and on to 4322 with the insertion. Row 4321 then holds its neighbour, so a
        // removal by row would take the wrong song.
        model.move(0, 4999);
        model.move(4998, 0);
        model.append("Another client's", 10);
    }
    ASSERT_TRUE(tick());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    // If no entry has this text nothing is triggered, and the missing deleteid line fails the
    // comparison below.
    for (QAction *action : menu->menu()->actions())
        if (action->text() == "Remove from playlist")
            action->trigger();
    // The edit must be answered before the lines and the model are looked at.
    ASSERT_TRUE(runUntil([this] { return session.isIdle(); }));
    // The record was not cleared, so it holds both ticks' statuses and then the edit, which names
    // the song by id.
    EXPECT_EQ(mainLines(),
              (Lines{"status", "status", "deleteid \"" + std::to_string(pressed) + "\""}));
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(model.posOf(pressed), -1);
    }
    // The queue's own edit changes the model too, and the view must catch up with it like with any
    // other change.
    ASSERT_TRUE(tick());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
}

TEST_F(QueueSessionTest, AChangeReadsItsPositionsAndOnlyTheNewSongs)
{
    ASSERT_TRUE(tick());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    long long before;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Taken before the edits below, this is the version of the queue the view already shows.
        before = model.version;
        model.everyEntry = true;
        model.move(4999, 0);
        model.append("New", 3000);
    }
    // The side record still holds the first fill's windows, so its size marks where the lines of
    // this change begin.
    const size_t sideBefore = server.sideReceivedLines().size();
    ASSERT_TRUE(tick());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    const Lines side = server.sideReceivedLines();
    // Exactly two more lines: the moved song is already known by id and costs no read, so only the
    // one inserted at 3000 needs a window. This check also keeps the two indexes below in range.
    ASSERT_EQ(side.size(), sideBefore + 2);
    EXPECT_EQ(side[sideBefore], "plchangesposid \"" + std::to_string(before) + "\"");
    EXPECT_EQ(side[sideBefore + 1].compare(0, 19, "playlistinfo \"3000:"), 0)
        << side[sideBefore + 1];
}

} // namespace

int main(int argc, char **argv)
{
    // Built before the tests run, because the fixture creates widgets and loads an icon as soon as
    // it is constructed.
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
