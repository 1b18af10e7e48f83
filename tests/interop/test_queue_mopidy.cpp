// Big queues against mopidy: 20,000 songs read in windows, and another client's move shown
// within two seconds with the row count still right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "controller/queue/queuelistsink.h"
#include "controller/queue/queueloader.h"
#include "tests/app/eventloop.h"
#include "tests/interop/mopidypeer.h"
#include "tests/support/mopidyqueue.h"
#include "tests/support/queuefigures.h"
#include "tests/support/socketrequester.h"
#include "views/generalui.h"
#include "views/icons.h"

namespace
{

// Checks the queue loader and its list sink against a mopidy server that holds 20,000 songs. The
// suite fills the server's queue once, and each test builds its own window and two connections:
// the loader reads songs over one, the status comes over the other. A test calls followStatus() to
// give the loader the queue's length and version, then runs the event loop until the loader is
// complete and compares rows with titles asked through the peer. The second test also moves songs
// through that peer, as another client would, and leaves the shared queue in its new order.
const int queueLength = 20000;

class QueueMopidyTest : public ::testing::Test
{
protected:
    // The result is kept in `filled` for SetUp() to assert, so a failed fill fails each test
    // before its body runs.
    static void SetUpTestSuite()
    {
        mopidy().reset();
        std::string why;
        filled = fillMopidyQueue(
            [](const std::string &command, const std::string &key,
               std::vector<std::string> *values) {
                PeerAnswer answer = mopidy().ask(command);
                if (values != nullptr)
                    *values = answer.values(key);
                return answer.ok;
            },
            queueLength, &why);
        if (!filled)
            fprintf(stderr, "the queue could not be made: %s\n", why.c_str());
    }
    static void TearDownTestSuite() { mopidy().reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(filled);
        auto *layout = new QVBoxLayout(&window);
        panel = new GeneralUI(&window);
        layout->addWidget(panel);
        window.resize(480, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        main = std::make_unique<SocketRequester>("127.0.0.1", mopidy().port());
        side = std::make_unique<SocketRequester>("127.0.0.1", mopidy().port());
        ASSERT_TRUE(main->isReady() && side->isReady());
        sink = std::make_unique<QueueListSink>(panel->playlistView, icon, icon, [] { return 0; });
        loader = std::make_unique<QueueLoader>(side.get(), &rows, sink.get());
    }

    // One status through the main connection, handed to the loader as the window does.
    bool followStatus()
    {
        QueueFigures figures;
        if (!readQueueFigures(main.get(), &figures))
            return false;
        return loader->followStatus(figures.length, figures.version);
    }
    // The title the server gives the song at a position.
    static std::string titleAt(int pos)
    {
        return mopidy().ask("playlistinfo \"" + std::to_string(pos) + "\"").value("Title");
    }

    static bool filled;
    // Members are destroyed in reverse order, so the loader goes before the sink, the rows and the
    // connection whose raw pointers it was given, and the sink goes before the window that holds
    // its list.
    QWidget window;
    GeneralUI *panel = nullptr;
    QIcon icon = loadIcon("media-playlist-none");
    std::unique_ptr<SocketRequester> main;
    std::unique_ptr<SocketRequester> side;
    QueueRows rows;
    std::unique_ptr<QueueListSink> sink;
    std::unique_ptr<QueueLoader> loader;
};

bool QueueMopidyTest::filled = false;

TEST_F(QueueMopidyTest, TwentyThousandSongsAreReadInWindows)
{
    ASSERT_TRUE(followStatus());
    QListWidget *list = panel->playlistView;
    // The count is checked before the wait, so it has to be right as soon as the status is
    // followed.
    EXPECT_EQ(list->count(), queueLength);
    ASSERT_TRUE(runUntil([&] { return loader->isComplete(); }, 60000));
    EXPECT_EQ(rows.loadedCount(), queueLength);
    for (int pos : {0, 1, 11, 12, 9999, queueLength - 1})
        EXPECT_EQ(list->item(pos)->text().toStdString(), titleAt(pos)) << "row " << pos;
    EXPECT_FALSE(loader->isOff());
}

TEST_F(QueueMopidyTest, AnotherClientsMoveShowsWithinTwoSeconds)
{
    ASSERT_TRUE(followStatus());
    ASSERT_TRUE(runUntil([&] { return loader->isComplete(); }, 60000));
    QListWidget *list = panel->playlistView;
    // The last song goes to the top; a song at the top goes to the end.
    const int last =
        mopidy().ask("playlistinfo \"" + std::to_string(queueLength - 1) + "\"").number("Id");
    // This id must be taken before the moves, because afterwards row 0 holds `last`. The first
    // move pushes this song to position 1; moveid finds it by id, so the second move needs no
    // position for it.
    const int first = rows.idAt(0);
    ASSERT_TRUE(mopidy().ask("moveid \"" + std::to_string(last) + "\" \"0\"").ok);
    ASSERT_TRUE(mopidy()
                    .ask("moveid \"" + std::to_string(first) + "\" \"" +
                         std::to_string(queueLength - 1) + "\"")
                    .ok);
    QElapsedTimer clock;
    clock.start();
    // The window's status comes once a second.
    bool shown = false;
    while (!shown && clock.elapsed() < 2000) {
        ASSERT_TRUE(followStatus());
        // Each pass waits a second at most and never past the deadline: with 1,400 ms gone it
        // waits 600 ms. The lower bound of 1 covers a status read that used up the remaining time,
        // which would otherwise give zero or a negative wait.
        shown = runUntil([&] { return loader->isComplete() && rows.idAt(0) == last; },
                         (int)std::max<qint64>(1, std::min<qint64>(1000, 2000 - clock.elapsed())));
    }
    EXPECT_TRUE(shown) << "not shown within 2 s";
    EXPECT_EQ(list->count(), queueLength);
    EXPECT_EQ(rows.count(), queueLength);
    EXPECT_EQ(rows.idAt(queueLength - 1), first);
    for (int pos : {0, 1, 2, queueLength - 2, queueLength - 1})
        EXPECT_EQ(list->item(pos)->text().toStdString(), titleAt(pos)) << "row " << pos;
}

} // namespace

// The application comes first because the fixture's widgets and icon need it. The environment is
// allocated with new because googletest takes ownership and deletes it.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new MopidyEnvironment);
    return RUN_ALL_TESTS();
}
