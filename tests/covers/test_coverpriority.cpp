// A search that a person typed goes ahead of a big cover's chunks on the side connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <atomic>
#include <memory>

#include "controller/covers/coverfetcher.h"
#include "controller/library/searchflow.h"
#include "controller/session/session.h"
#include "tests/app/eventloop.h"
#include "tests/support/fakecovers.h"
#include "tests/support/parallelserver.h"

namespace
{

const std::string bigSong = "Artist/Album/01 Long.flac";

TEST(CoverPriority, ASearchIsAnsweredWhileABigPictureIsStillRead)
{
    // A picture of 10 MB in MPD's chunks of 8 KiB: some 1,300 requests.
    const std::string picture(10 * 1024 * 1024, 'p');
    std::atomic<int> chunks{0};
    std::atomic<int> chunksBeforeSearch{-1};
    ParallelServer server([&](int, const std::string &line) -> std::string {
        std::string command;
        std::string uri;
        size_t offset = 0;
        if (FakeCovers::parse(line, &command, &uri, &offset) && uri == bigSong) {
            chunks++;
            return FakeCovers::chunk(picture, offset, FakeCovers::defaultChunkSize);
        }
        if (line.rfind("search ", 0) == 0) {
            chunksBeforeSearch = chunks.load();
            return "file: Artist/Album/02 Blue.flac\nTitle: Blue\nArtist: Artist\nOK\n";
        }
        return "OK\n";
    });
    server.start();

    auto session = std::make_unique<Session>();
    session->setServer(QStringLiteral("127.0.0.1"), server.port());
    session->setTimeout(5.0);
    ASSERT_TRUE(session->open());
    ASSERT_TRUE(runUntil([&] { return session->isReady(); }));
    // The side connection opens with its first request.
    bool pinged = false;
    session->side()->command("ping\n", nullptr, [&](const RequestResult &) { pinged = true; });
    ASSERT_TRUE(runUntil([&] { return pinged && session->side()->isReady(); }));

    CoverFetcher fetcher;
    fetcher.setRequester(session->side());
    fetcher.resetConnection(QStringLiteral("127.0.0.1"), server.port());
    fetcher.setSong(QString::fromStdString(bigSong));
    ASSERT_TRUE(runUntil([&] { return chunks.load() >= 20; }));

    SearchFlow search(session->main(), session->side());
    QSignalSpy results(&search, &SearchFlow::resultsChanged);
    const int chunksAtSearch = chunks.load();
    search.search(QStringLiteral("blue"));
    ASSERT_TRUE(runUntil([&] { return results.count() > 0; }, 30000));
    EXPECT_EQ(search.resultCount(), 1);
    // Behind the chunk under way at most, and long before the picture's end.
    EXPECT_LE(chunksBeforeSearch.load() - chunksAtSearch, 2);
    EXPECT_TRUE(fetcher.isSearching());

    // The picture is still read to its end (it is no image, so the song has no cover).
    ASSERT_TRUE(runUntil([&] { return !fetcher.isSearching(); }, 60000));
    EXPECT_EQ(chunks.load(), int((picture.size() + FakeCovers::defaultChunkSize - 1) /
                                 FakeCovers::defaultChunkSize));
    fetcher.setRequester(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
