// Covers against mopidy: it knows neither cover command, and its web interface serves the
// picture embedded in a song file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "controller/covers/covercache.h"
#include "controller/covers/coverfetcher.h"
#include "controller/covers/coverflow.h"
#include "controller/covers/coverweb.h"
#include "tests/app/eventloop.h"
#include "tests/app/scriptedrequester.h"
#include "tests/interop/mopidypeer.h"
#include "tests/interop/mopidywindow.h"
#include "tests/support/fakeserver.h"
#include "views/coverwidget.h"

namespace
{

// The web interface's port, given to the server through its start script.
int webPort = 0;

// The answer as the server sent it, for the test requester: read on the test's own socket.
std::string asWire(const PeerAnswer &answer)
{
    if (!answer.failure.empty())
        return ScriptedRequester::closed();
    if (!answer.ack.empty())
        return answer.ack + "\n";
    std::string wire;
    for (const auto &pair : answer.pairs)
        wire += pair.first + ": " + pair.second + "\n";
    return wire + "OK\n";
}

bool webInterfaceAnswers()
{
    return runUntil(
        [] {
            QTcpSocket socket;
            socket.connectToHost("127.0.0.1", (quint16)webPort);
            return socket.waitForConnected(200);
        },
        30000);
}

class MopidyCovers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(webInterfaceAnswers());
        cache = std::make_unique<CoverCache>(dir.path());
        web.setPort(webPort);
        fetcher.setRequester(&side);
        fetcher.setCache(cache.get());
        fetcher.setWeb(&web);
        fetcher.resetConnection("127.0.0.1", mopidy().port());
    }
    void play(const std::string &uri)
    {
        fetcher.setSong(QString::fromStdString(uri));
        ASSERT_TRUE(runUntil([&] { return !fetcher.isSearching(); }, 20000));
    }

    ScriptedRequester side{[](const std::string &line) { return asWire(mopidy().ask(line)); }};
    QTemporaryDir dir;
    std::unique_ptr<CoverCache> cache;
    CoverWeb web;
    CoverFetcher fetcher;
};

TEST_F(MopidyCovers, TheServerRefusesBothCoverCommandsAsUnknown)
{
    const std::string uri = MopidyPeer::quote(mopidy().libraryUris().at(0));
    for (const char *command : {"readpicture", "albumart"}) {
        SCOPED_TRACE(command);
        const PeerAnswer answer = mopidy().ask(std::string(command) + " " + uri + " \"0\"");
        EXPECT_EQ(answer.ack.compare(0, 10, "ACK [5@0] "), 0) << answer.ack;
    }
    // The connection goes on.
    EXPECT_TRUE(mopidy().ask("ping").ok);
}

TEST_F(MopidyCovers, TheWebInterfaceGivesTheSongsEmbeddedPicture)
{
    play(mopidy().libraryUris().at(0));
    EXPECT_FALSE(fetcher.readsPictures());
    EXPECT_FALSE(fetcher.readsAlbumArt());
    ASSERT_FALSE(fetcher.cover().isNull());
    EXPECT_EQ(fetcher.cover().size(), QSize(64, 64));
    EXPECT_EQ(fetcher.cover().pixelColor(32, 32), QColor(200, 40, 40));
    EXPECT_TRUE(fetcher.coverFile().endsWith(".png"));
    // Two commands, both refused, and no more for the next songs.
    EXPECT_EQ(side.lines.size(), 2u);

    // A song of the other album has no picture, and so no cover.
    play(mopidy().libraryUris().at(6));
    EXPECT_TRUE(fetcher.cover().isNull());
    EXPECT_EQ(side.lines.size(), 2u);
}

// The wired window against mopidy: the web port from the settings, the cover drawn beside
// the label for the song with the embedded picture, and none for the song without one.
class MopidyCoverWindow : public MopidyWindowTest
{
protected:
    QColor drawnCover() const
    {
        if (!panel->cover->isVisible())
            return QColor();
        const QImage drawn = panel->cover->grab().toImage();
        return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    }
};

TEST_F(MopidyCoverWindow, TheWindowShowsTheEmbeddedPictureFromTheWebInterface)
{
    ASSERT_TRUE(webInterfaceAnswers());
    QSettings settings;
    settings.setValue("Covers/webPort", webPort);
    settings.sync();
    queueSongs(0, 1);
    queueSongs(6, 1);
    ASSERT_TRUE(mopidy().ask("play \"0\"").ok);
    createWidget();
    widget->resize(480, 800);
    widget->show();
    ASSERT_TRUE(runUntil([&] { return drawnCover() == QColor(200, 40, 40); }, 20000));
    EXPECT_FALSE(widget->covers()->coverFile().isEmpty());
    // Mopidy greets as 0.19, older than both cover commands: neither was sent.
    EXPECT_FALSE(widget->covers()->fetcher()->readsPictures());
    EXPECT_FALSE(widget->covers()->fetcher()->readsAlbumArt());

    ASSERT_TRUE(mopidy().ask("play \"1\"").ok);
    EXPECT_TRUE(runUntil([&] { return !drawnCover().isValid(); }, 20000));
    EXPECT_TRUE(isConnected());
    settle();
}

} // namespace

int main(int argc, char **argv)
{
    webPort = FakeServer::unusedPort();
    setenv("DEMO_SERVER_HTTP_PORT", std::to_string(webPort).c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Settings and the covers' cache in a private folder.
    QTemporaryDir settingsDir;
    std::unique_ptr<QtopiaApplication> app(makeTestApplication(argc, argv, settingsDir));
    ::testing::AddGlobalTestEnvironment(new MopidyEnvironment);
    return RUN_ALL_TESTS();
}
