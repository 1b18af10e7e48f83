// The library's flows against a real MPD-protocol server (mopidy) through the session, with
// the reads on its side connection as the window has them: search, whole albums and artists,
// and stored playlists, each checked on the test's own socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <string>
#include <vector>

#include "controller/library/collectionaddall.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "controller/session/session.h"
#include "tests/app/eventloop.h"
#include "tests/interop/mopidypeer.h"

namespace
{

class MopidyLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mopidy().reset();
        session = new Session;
        session->setServer(QStringLiteral("127.0.0.1"), mopidy().port());
        session->setTimeout(10.0);
        ASSERT_TRUE(session->open());
        ASSERT_TRUE(runUntil([this] { return session->isReady(); }, 20000));
    }
    void TearDown() override { delete session; }

    // Waits until every request made so far, and those their answers made, is answered.
    void settle()
    {
        ASSERT_TRUE(runUntil([this] { return session->isIdle(); }, 20000));
    }

    static std::vector<std::string> queueFiles()
    {
        return mopidy().ask("playlistinfo").values("file");
    }

    std::vector<std::string> uris(size_t from, size_t count) const
    {
        const std::vector<std::string> &all = mopidy().libraryUris();
        return std::vector<std::string>(all.begin() + from, all.begin() + from + count);
    }

    Session *session = nullptr;
};

TEST_F(MopidyLibrary, ASearchFindsTheLibrarysSongsAndQueuesThem)
{
    SearchFlow flow(session->main(), session->side());
    // A word of an album, in another case: the server's matching, not ours.
    flow.search(QStringLiteral("  ECHO "));
    settle();
    ASSERT_EQ(flow.resultCount(), 2);
    for (const FoundSong &song : flow.results()) {
        EXPECT_EQ(song.title, QStringLiteral("Echo"));
        EXPECT_EQ(song.artist, QString::fromUtf8(MopidyPeer::artistA));
        EXPECT_EQ(song.album, QString::fromUtf8(MopidyPeer::albumA));
    }

    flow.search(QString::fromUtf8(MopidyPeer::albumA));
    settle();
    ASSERT_EQ(flow.resultCount(), 6);
    std::vector<std::string> found;
    for (const FoundSong &song : flow.results())
        found.push_back(song.file.toStdString());
    std::vector<std::string> album = uris(0, 6);
    std::vector<std::string> sortedFound = found;
    std::sort(sortedFound.begin(), sortedFound.end());
    std::sort(album.begin(), album.end());
    EXPECT_EQ(sortedFound, album);

    flow.add(2);
    settle();
    EXPECT_EQ(queueFiles(), std::vector<std::string>({found[2]}));
    flow.addAll();
    settle();
    std::vector<std::string> expected = {found[2]};
    expected.insert(expected.end(), found.begin(), found.end());
    EXPECT_EQ(queueFiles(), expected);

    // Play next goes right after the current song, with addid's position.
    flow.setCurrentPosition(0);
    flow.playNext(5);
    settle();
    EXPECT_EQ(queueFiles().at(1), found[5]);
}

TEST_F(MopidyLibrary, AWholeAlbumAndAWholeArtistAreQueuedInOneRequest)
{
    CollectionAddAll flow(session->main(), session->side());
    QSignalSpy notices(&flow, &CollectionAddAll::notice);
    flow.addAlbum(QString::fromUtf8(MopidyPeer::artistB), QString::fromUtf8(MopidyPeer::albumB));
    settle();
    std::vector<std::string> queue = queueFiles();
    std::sort(queue.begin(), queue.end());
    std::vector<std::string> albumB = uris(6, 6);
    std::sort(albumB.begin(), albumB.end());
    EXPECT_EQ(queue, albumB);

    flow.addArtist(QString::fromUtf8(MopidyPeer::artistA));
    settle();
    EXPECT_EQ(queueFiles().size(), 12u);
    EXPECT_EQ(notices.count(), 0) << notices.value(0).value(0).toString().toStdString();
}

TEST_F(MopidyLibrary, SaveQueueThenReplaceQueueGivesTheSameQueueBack)
{
    for (const std::string &uri : uris(0, 3))
        ASSERT_TRUE(mopidy().ask("add " + MopidyPeer::quote(uri)).ok);
    const std::vector<std::string> before = queueFiles();
    PlaylistsFlow flow(session->main(), session->side());
    QSignalSpy notices(&flow, &PlaylistsFlow::notice);
    const QString name = QString::fromUtf8("Kept \"1\" \xc3\x9c");
    flow.save(name, false);
    settle();
    EXPECT_EQ(mopidy().ask("listplaylists").values("playlist"),
              std::vector<std::string>({name.toStdString()}));
    ASSERT_EQ(flow.playlists().size(), 1);
    EXPECT_EQ(flow.playlists().at(0).songs, 3);

    // The queue changes, and the stored playlist brings it back.
    ASSERT_TRUE(mopidy().ask("add " + MopidyPeer::quote(uris(7, 1)[0])).ok);
    flow.replaceQueue(name);
    settle();
    EXPECT_EQ(queueFiles(), before);

    // Saved over with the replace that the dialog confirms; then appended and deleted.
    ASSERT_TRUE(mopidy().ask("delete \"0\"").ok);
    flow.save(name, true);
    settle();
    EXPECT_EQ(mopidy().ask("listplaylist " + MopidyPeer::quote(name.toStdString())).values("file"),
              std::vector<std::string>(before.begin() + 1, before.end()));
    flow.load(name);
    settle();
    EXPECT_EQ(queueFiles().size(), 4u);
    flow.remove(name);
    settle();
    EXPECT_TRUE(mopidy().ask("listplaylists").values("playlist").empty());
    EXPECT_TRUE(flow.playlists().isEmpty());
    EXPECT_EQ(notices.count(), 0) << notices.value(0).value(0).toString().toStdString();
}

// Mopidy runs the command list's load first: a playlist that is gone leaves the queue as it
// was; an existing one takes the queue's place.
TEST_F(MopidyLibrary, AReplaceWithAPlaylistGoneMeanwhileKeepsTheQueue)
{
    ASSERT_TRUE(mopidy().ask("add " + MopidyPeer::quote(uris(7, 1)[0])).ok);
    ASSERT_TRUE(mopidy().ask("save \"Evening\"").ok);
    ASSERT_TRUE(mopidy().ask("clear").ok);
    for (const std::string &uri : uris(0, 3))
        ASSERT_TRUE(mopidy().ask("add " + MopidyPeer::quote(uri)).ok);
    const std::vector<std::string> before = queueFiles();
    PlaylistsFlow flow(session->main(), session->side());
    QSignalSpy notices(&flow, &PlaylistsFlow::notice);
    flow.replaceQueue(QStringLiteral("Deleted by another client"));
    settle();
    EXPECT_EQ(queueFiles(), before);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(
        notices.at(0).at(0).toString().contains(QStringLiteral("Deleted by another client")));

    flow.replaceQueue(QStringLiteral("Evening"));
    settle();
    EXPECT_EQ(queueFiles(), uris(7, 1));
    EXPECT_EQ(notices.count(), 1) << notices.value(1).value(0).toString().toStdString();
    ASSERT_TRUE(mopidy().ask("rm \"Evening\"").ok);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new MopidyEnvironment);
    return RUN_ALL_TESTS();
}
