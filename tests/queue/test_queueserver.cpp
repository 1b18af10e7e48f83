// The big-queue reads on a real socket against the fake server: the playlist's own rows
// filled in windows, and after a change only what changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <mutex>

#include "controller/queue/queuelistsink.h"
#include "controller/queue/queueloader.h"
#include "tests/app/eventloop.h"
#include "tests/support/fakeserver.h"
#include "tests/support/queuemodel.h"
#include "tests/support/socketrequester.h"
#include "views/icons.h"

namespace
{

// Fixture that runs a real QueueLoader over a socket to a fake server whose replies come from one
// QueueModel. The loader fills rows and, through the sink, the list widget, while runUntil turns
// the event loop. The model is reached from the server's handler as well as from the tests, so
// both take the lock around it.
class QueueServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The line comes without its newline, which is put back before the model reads it.
        server.greet("OK MPD 0.23.0\n").serve([this](const std::string &line) {
            std::lock_guard<std::mutex> hold(lock);
            return model.answer(line + "\n");
        });
        server.start();
        side = std::make_unique<SocketRequester>("127.0.0.1", server.port());
        ASSERT_TRUE(side->isReady());
        list.resize(300, 400);
        list.setUniformItemSizes(true);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // The sink asks for the marked row through a callback, so it reads the member's present
        // value rather than a copy made here.
        sink = std::make_unique<QueueListSink>(&list, current, other, [this] { return marked; });
        loader = std::make_unique<QueueLoader>(side.get(), &rows, sink.get());
    }

    bool follow()
    {
        // Length and version are taken under one lock, so they describe the same queue. The
        // handler needs this lock too, so followStatus can't wait for an answer here.
        std::lock_guard<std::mutex> hold(lock);
        return loader->followStatus((int)model.songs.size(), model.version);
    }
    bool inStep()
    {
        std::lock_guard<std::mutex> hold(lock);
        // The count is compared first, which keeps every index below within model.songs.
        if (!loader->isComplete() || list.count() != (int)model.songs.size())
            return false;
        for (int pos = 0; pos < list.count(); pos++)
            if (list.item(pos)->text().toStdString() != model.songs[(size_t)pos].title)
                return false;
        return true;
    }
    // The "playlistinfo" windows the server has received.
    int windowsReceived()
    {
        int count = 0;
        // The prefix is 14 characters long, up to the opening quote. The colon tells a window such
        // as "0:200" from the whole read "-1".
        for (const std::string &line : server.receivedLines())
            if (line.compare(0, 14, "playlistinfo \"") == 0 && line.find(':') != std::string::npos)
                count++;
        return count;
    }

    // Members are destroyed in reverse order: the loader goes before the sink, rows and connection
    // it points to, and the server before the model and lock its handler uses.
    std::mutex lock;
    QueueModel model{5000};
    FakeServer server;
    std::unique_ptr<SocketRequester> side;
    QListWidget list;
    QIcon current = loadIcon("media-playlist-current");
    QIcon other = loadIcon("media-playlist-none");
    int marked = 0;
    QueueRows rows;
    std::unique_ptr<QueueListSink> sink;
    std::unique_ptr<QueueLoader> loader;
};

TEST_F(QueueServerTest, FiveThousandSongsFillThePlaylistInWindows)
{
    ASSERT_TRUE(follow());
    // The rows are all there before the first answer.
    EXPECT_EQ(list.count(), 5000);
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    const std::vector<std::string> lines = server.receivedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "playlistinfo \"0:200\"");
    for (const std::string &line : lines)
        EXPECT_NE(line, "playlistinfo \"-1\"");
    // The first window takes 200 songs and later ones up to 500: (4800 + 499) / 500 rounds up to
    // 10, so 11 windows in all.
    EXPECT_EQ(windowsReceived(), 1 + (5000 - 200 + 499) / 500);
    // Each filled row is a plain entry of text and icon, the current one marked.
    EXPECT_EQ(list.item(0)->icon().cacheKey(), current.cacheKey());
    // Copies of a QIcon share its cache key, so equal keys mean the very same icon and not just a
    // similar one.
    EXPECT_EQ(list.item(1)->icon().cacheKey(), other.cacheKey());
    EXPECT_FALSE(list.item(1)->data(Qt::UserRole).isValid());
}

TEST_F(QueueServerTest, AnotherClientsChangeIsReadAsItsPositionsAndItsNewSongs)
{
    ASSERT_TRUE(follow());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    long long before;
    {
        std::lock_guard<std::mutex> hold(lock);
        // This is the version the loader last followed, so its question about changes must start
        // from it.
        before = model.version;
        // The move shifts every row, yet those songs are known by id. The new song lands at 2500,
        // below the cut at 4500, so it's the only one left to read.
        model.move(4999, 0);
        model.append("Another client's song", 2500);
        model.truncate(4500);
    }
    server.clearReceived();
    ASSERT_TRUE(follow());
    EXPECT_EQ(list.count(), 4500);
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    const std::vector<std::string> lines = server.receivedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "plchangesposid \"" + std::to_string(before) + "\"");
    // Only the window's start is compared (19 characters), leaving its end open.
    EXPECT_EQ(lines[1].compare(0, 19, "playlistinfo \"2500:"), 0) << lines[1];
}

TEST_F(QueueServerTest, AServerThatDoesNotKnowTheChangesGetsTheWholeRead)
{
    QSignalSpy reload(loader.get(), &QueueLoader::fullReloadNeeded);
    ASSERT_TRUE(follow());
    ASSERT_TRUE(runUntil([this] { return inStep(); }));
    {
        std::lock_guard<std::mutex> hold(lock);
        model.refuseChanges = true;
        model.move(1, 2);
    }
    // The refusal comes only with the answer, so this call still accepts the status.
    ASSERT_TRUE(follow());
    ASSERT_TRUE(runUntil([&] { return reload.count() == 1; }));
    // Once refused, the loader turns the status down, leaving the queue to the whole read.
    EXPECT_FALSE(follow());
    // The connection stays usable.
    EXPECT_TRUE(side->isReady());
}

} // namespace

int main(int argc, char **argv)
{
    // The fixture's members include a widget and icons, so the application object must exist
    // before any test is built.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
