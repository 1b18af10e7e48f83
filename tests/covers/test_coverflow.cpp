// Tests of the covers in the window: read over the side connection of a fake server that
// serves the main and the side connection at once, shown in pixels beside the label and on
// the now-playing page, asked from the web interface of a server without cover commands,
// and the Options entry of the web port.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>

#include "controller/covers/covercache.h"
#include "controller/covers/coverfetcher.h"
#include "controller/covers/coverflow.h"
#include "controller/covers/coverweb.h"
#include "controller/session/connectionsettings.h"
#include "tests/app/coverpictures.h"
#include "tests/app/httpserver.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/menuentries.h"
#include "tests/app/optionsprobe.h"
#include "tests/support/fakecovers.h"
#include "views/coverarea.h"
#include "views/coverwidget.h"
#include "views/nowplayingview.h"

namespace
{

using Lines = std::vector<std::string>;

std::string coverLine(const std::string &command, const std::string &uri, size_t offset)
{
    return command + " \"" + uri + "\" \"" + std::to_string(offset) + "\"";
}

// Every chunk's command of one picture read in chunks of the given size.
Lines chunkLines(const std::string &uri, size_t size, size_t chunk)
{
    Lines lines;
    for (size_t offset = 0; offset < size; offset += chunk)
        lines.push_back(coverLine("readpicture", uri, offset));
    return lines;
}

bool isPollingLine(const std::string &line)
{
    return line == "status" || line == "currentsong" || line == "playlistinfo \"-1\"";
}

class CoverFlowTest : public MainWidgetTest
{
protected:
    static constexpr size_t chunkSize = 1024;

    void SetUp() override
    {
        MainWidgetTest::SetUp();
        // Each test starts without covers kept from an earlier one.
        QDir(CoverCache::defaultFolder()).removeRecursively();
        pictures->setPicture("a.mp3", redCover);
        pictures->setPicture("b.mp3", greenCover);
        pictures->setChunkSize(chunkSize);
        // No web interface unless a test has one.
        QSettings settings;
        settings.setValue("Covers/webPort", 0);
        settings.sync();
    }

    // A server that answers the window's main connections (one after another) from the
    // answer table, and its side connections at the same time from `pictures`.
    void startCoverServer(const std::string &greeting = "OK MPD 0.23.5\n", int connections = 1)
    {
        for (int i = 0; i < connections; i++) {
            if (i > 0)
                server.nextConnection();
            server.greet(greeting).serveTable();
        }
        std::shared_ptr<FakeCovers> covers = pictures;
        server.serveSideConnections(
            [covers](const std::string &line) { return covers->answerOrOk(line); }, greeting);
        server.start();
        storeServer("127.0.0.1", server.port());
    }

    void createShown(QSize size = QSize(480, 800))
    {
        createWidget();
        widget->resize(size);
        widget->show();
    }

    // The middle of the cover beside the label, as drawn; invalid while none is shown.
    QColor drawnCover() const
    {
        if (!panel->cover->isVisible())
            return QColor();
        return middleColour(panel->cover->grab().toImage());
    }
    bool drawsCover(QColor colour) const
    {
        const QColor drawn = drawnCover();
        return drawn.isValid() && near(drawn, colour);
    }

    bool labelSays(const QString &title) const { return panel->infoLabel->text().contains(title); }

    Lines mainLines() const { return server.receivedLines(); }
    Lines sideLines() const { return server.sideReceivedLines(); }
    int statusLines() const
    {
        const Lines lines = mainLines();
        return (int)std::count(lines.begin(), lines.end(), "status");
    }
    // Lets the polling run `ticks` more times.
    void waitTicks(int ticks)
    {
        const int before = statusLines();
        EXPECT_TRUE(waitUntil([&] { return statusLines() >= before + ticks; }, 10000));
        settle();
    }

    void playSecondSong()
    {
        server.setAnswer("status", statusAnswer("play", 1, 5, 200, 1));
        server.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
    }

    CoverFetcher *fetcher() const { return widget->covers()->fetcher(); }

    std::shared_ptr<FakeCovers> pictures = std::make_shared<FakeCovers>();
    const std::string redCover = coverFile(Qt::red, 96, 1);
    const std::string greenCover = coverFile(Qt::green, 96, 2);
};

TEST_F(CoverFlowTest, TheCoverIsDrawnBesideTheLabelWithinTwoSecondsOfTheSongBecomingCurrent)
{
    ASSERT_GT(redCover.size(), 2 * chunkSize);
    startCoverServer();
    createShown();
    ASSERT_TRUE(waitUntil([&] { return labelSays("Song A"); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 2000));
    settle();

    // Every chunk was read, once, on the side connection; the main one carried only its
    // polling.
    EXPECT_EQ(sideLines(), chunkLines("a.mp3", redCover.size(), chunkSize));
    for (const std::string &line : mainLines())
        EXPECT_TRUE(isPollingLine(line)) << line;
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(server.sideConnections(), 1);

    // The cover is kept in the cache folder that the test's environment names.
    const QString file = widget->covers()->coverFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(file.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"))));
    EXPECT_EQ(fetcher()->song(), "a.mp3");
}

TEST_F(CoverFlowTest, ASongIsReadOnceDuringPlaybackAndANewSongReadsItsOwnCover)
{
    startCoverServer();
    createShown();
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 10000));
    const Lines firstRead = sideLines();
    waitTicks(3);
    EXPECT_EQ(sideLines(), firstRead);

    playSecondSong();
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::green); }, 10000));
    EXPECT_TRUE(labelSays("Song B"));
    settle();
    Lines expected = firstRead;
    for (const std::string &line : chunkLines("b.mp3", greenCover.size(), chunkSize))
        expected.push_back(line);
    EXPECT_EQ(sideLines(), expected);
    waitTicks(2);
    EXPECT_EQ(sideLines(), expected);

    // Back to the first song: its cover comes from the cache, without a read.
    server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[0]));
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 10000));
    settle();
    EXPECT_EQ(sideLines(), expected);
}

TEST_F(CoverFlowTest, WithoutCoverCommandsTheConnectionIsKeptTheMainWireIsUnchangedAndNoCoverShows)
{
    pictures->setKnown(false);
    startCoverServer();
    output.start();
    createShown();
    ASSERT_TRUE(waitUntil([&] { return sideLines().size() == 2; }, 10000));
    settle();
    waitTicks(2);
    playSecondSong();
    ASSERT_TRUE(waitUntil([&] { return labelSays("Song B"); }, 10000));
    waitTicks(2);

    // Asked once, refused as unknown, and not asked again for the next song.
    EXPECT_EQ(sideLines(),
              (Lines{coverLine("readpicture", "a.mp3", 0), coverLine("albumart", "a.mp3", 0)}));
    EXPECT_FALSE(fetcher()->readsPictures());
    EXPECT_FALSE(fetcher()->readsAlbumArt());
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), "");
    EXPECT_FALSE(panel->cover->isVisible());
    EXPECT_TRUE(widget->covers()->coverFile().isEmpty());
    const Lines main = mainLines();
    ASSERT_GE(main.size(), 3u);
    EXPECT_EQ(Lines(main.begin(), main.begin() + 3),
              (Lines{"status", "currentsong", "playlistinfo \"-1\""}));
    for (const std::string &line : main)
        EXPECT_TRUE(isPollingLine(line)) << line;

    widget->doDisconnect();
    settle();
    EXPECT_EQ(output.stopLines(), (Lines{"Connected==0", "Trying to connect...", "Connect()",
                                         "Connected==1", "Disconnect()", "Connected==0"}));
}

// A server whose protocol is older than both commands (the fake's usual greeting, and
// Mopidy's) is sent neither: no side connection opens at all.
TEST_F(CoverFlowTest, AnOlderServerIsAskedNothingAndGetsNoSideConnection)
{
    startCoverServer("OK MPD 0.19.0\n");
    createShown();
    ASSERT_TRUE(waitUntil([&] { return labelSays("Song A"); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !fetcher()->isSearching(); }, 10000));
    waitTicks(1);
    EXPECT_EQ(server.sideConnections(), 0);
    EXPECT_EQ(server.arrivals(), 1);
    EXPECT_FALSE(panel->cover->isVisible());
    EXPECT_TRUE(isConnected());
}

TEST_F(CoverFlowTest, ANewConnectionAsksAgainAndADisconnectTakesTheCoverAway)
{
    startCoverServer("OK MPD 0.23.5\n", 2);
    createShown();
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 10000));
    settle();
    widget->doDisconnect();
    settle();
    EXPECT_FALSE(panel->cover->isVisible());
    EXPECT_TRUE(widget->covers()->coverFile().isEmpty());

    // The server now has another picture for the song; the cache keeps the one read, so
    // the new connection shows it without reading it again, and opens no side connection.
    pictures->setPicture("a.mp3", greenCover);
    const Lines read = sideLines();
    widget->doConnect();
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 10000));
    settle();
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(server.sideConnections(), 1);
    EXPECT_EQ(sideLines(), read);
}

// Mopidy's web interface, as far as the window needs it: get_images for the first song,
// and the picture it names.
struct WebInterface {
    WebInterface()
        : http([](const HttpRequest &request) {
              if (request.method == "POST" && request.path == "/mopidy/rpc") {
                  const QJsonObject image{
                      {"uri", "/local/a-64x64.png"}, {"width", 64}, {"height", 64}};
                  const QJsonObject result{{"a.mp3", QJsonArray{image}}};
                  const QJsonObject answer{{"jsonrpc", "2.0"}, {"id", 1}, {"result", result}};
                  return httpAnswer(200, "application/json", QJsonDocument(answer).toJson());
              }
              if (request.method == "GET" && request.path == "/local/a-64x64.png")
                  return httpAnswer(200, "image/png",
                                    QByteArray::fromStdString(coverFile(Qt::blue)));
              return httpAnswer(404, "text/plain", "no");
          })
    {
    }
    HttpServer http;
};

TEST_F(CoverFlowTest, AServerWithoutCoverCommandsGetsItsCoverFromTheWebPortAndPortZeroAsksNothing)
{
    WebInterface web;
    QSettings settings;
    settings.setValue("Covers/webPort", web.http.port());
    settings.sync();
    startCoverServer("OK MPD 0.19.0\n", 2);
    createShown();
    EXPECT_TRUE(waitUntil([&] { return drawsCover(Qt::blue); }, 10000));
    EXPECT_EQ(web.http.requests.size(), 2u);
    EXPECT_EQ(server.sideConnections(), 0);
    settle();
    widget->doDisconnect();
    settle();
    widget.reset();

    // The same with the port set to 0: nothing reaches the web interface.
    QDir(CoverCache::defaultFolder()).removeRecursively();
    settings.setValue("Covers/webPort", 0);
    settings.sync();
    const int connectionsBefore = web.http.connections;
    createShown();
    ASSERT_TRUE(waitUntil([&] { return labelSays("Song A"); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !fetcher()->isSearching(); }, 10000));
    waitTicks(1);
    EXPECT_EQ(web.http.connections, connectionsBefore);
    EXPECT_EQ(web.http.requests.size(), 2u);
    EXPECT_FALSE(panel->cover->isVisible());
}

class NowPlayingPage : public CoverFlowTest, public ::testing::WithParamInterface<QSize>
{
};

TEST_P(NowPlayingPage, ATapOnTheCoverOpensThePageWhoseControlsWorkAndBackReturns)
{
    startCoverServer();
    createShown(GetParam());
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 10000));
    settle();
    auto *stack = static_cast<QStackedWidget *>(widget.get());
    const int pages = stack->count();
    // A closed page is no page of the stack, so that screen readers do not read it out.
    EXPECT_EQ(widget->covers()->nowPlaying(), nullptr);
    EXPECT_EQ(widget->findChild<NowPlayingView *>(), nullptr);

    QTest::mouseClick(panel->cover, Qt::LeftButton);
    NowPlayingView *page = widget->covers()->nowPlaying();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(stack->currentWidget(), page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(near(middleColour(page->cover()), Qt::red));
    EXPECT_EQ(page->titleLabel->text(), "Song A");
    EXPECT_EQ(page->artistLabel->text(), "Artist");
    EXPECT_EQ(page->albumLabel->text(), "Album");
    EXPECT_EQ(page->elapsedLabel->text(), "0:10");
    EXPECT_EQ(page->totalLabel->text(), "3:20");
    EXPECT_EQ(page->playButton->accessibleName(), "Pause");
    // Every control is on the page, inside the window.
    const QRect room = page->rect();
    for (QWidget *child :
         std::vector<QWidget *>{page->prevButton, page->stopButton, page->playButton,
                                page->nextButton, page->backButton, page->progress})
        EXPECT_TRUE(room.contains(QRect(child->mapTo(page, QPoint(0, 0)), child->size())))
            << child->accessibleName().toStdString();

    // The transport buttons send what the main screen's send.
    server.clearReceived();
    for (QPushButton *button : {page->nextButton, page->prevButton, page->stopButton})
        QTest::mouseClick(button, Qt::LeftButton);
    settle();
    Lines sent;
    for (const std::string &line : mainLines())
        if (!isPollingLine(line))
            sent.push_back(line);
    EXPECT_EQ(sent, (Lines{"next", "previous", "stop"}));

    // Back, and the back key, return to the main screen, and the page goes.
    QTest::mouseClick(page->backButton, Qt::LeftButton);
    EXPECT_EQ(stack->currentWidget(), panel);
    EXPECT_EQ(stack->count(), pages);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widget->findChild<NowPlayingView *>(), nullptr);
    QTest::mouseClick(panel->cover, Qt::LeftButton);
    page = widget->covers()->nowPlaying();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(stack->currentWidget(), page);
    EXPECT_EQ(page->titleLabel->text(), "Song A");
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(stack->currentWidget(), panel);
    EXPECT_EQ(widget->covers()->nowPlaying(), nullptr);
}

// A song without a cover has its page too: a tap on the label, or the menu's entry, opens
// it with a neutral square in the cover's room; a drag along the label opens nothing.
TEST_P(NowPlayingPage, TheLabelAndTheMenuOpenThePageOfASongWithoutACover)
{
    // A server this old is asked for no cover.
    startCoverServer("OK MPD 0.19.0\n");
    createShown(GetParam());
    ASSERT_TRUE(waitUntil([&] { return labelSays("Song A"); }, 10000));
    settle();
    auto *stack = static_cast<QStackedWidget *>(widget.get());
    const QPoint middle = panel->infoLabel->rect().center();
    QTest::mousePress(panel->infoLabel, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(panel->infoLabel, middle + QPoint(60, 0));
    QTest::mouseRelease(panel->infoLabel, Qt::LeftButton, Qt::NoModifier, middle + QPoint(60, 0));
    EXPECT_EQ(widget->covers()->nowPlaying(), nullptr);

    QTest::mouseClick(panel->infoLabel, Qt::LeftButton, Qt::NoModifier, middle);
    NowPlayingView *page = widget->covers()->nowPlaying();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(stack->currentWidget(), page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->cover().isNull());
    EXPECT_EQ(page->titleLabel->text(), "Song A");
    const QRect square = page->coverArea->placeholderRect();
    ASSERT_FALSE(square.isEmpty());
    EXPECT_EQ(square.width(), square.height());
    const QImage drawn = page->coverArea->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(square.center()).rgb(), page->palette().color(QPalette::Mid).rgb());
    QTest::mouseClick(page->backButton, Qt::LeftButton);
    EXPECT_EQ(widget->covers()->nowPlaying(), nullptr);

    for (QAction *action : softMenuEntries(panel))
        if (action->text() == "Now playing")
            action->trigger();
    page = widget->covers()->nowPlaying();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(stack->currentWidget(), page);
    EXPECT_EQ(page->titleLabel->text(), "Song A");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, NowPlayingPage,
                         ::testing::Values(QSize(240, 320), QSize(480, 800)));

TEST_F(CoverFlowTest, ThePageFollowsTheStatusAndIsClearedByADisconnect)
{
    server.setAnswer("status", statusAnswer("pause", 0, 3725, 7200, 1));
    startCoverServer();
    createShown();
    ASSERT_TRUE(waitUntil([&] { return drawsCover(Qt::red); }, 10000));
    settle();
    QTest::mouseClick(panel->cover, Qt::LeftButton);
    NowPlayingView *page = widget->covers()->nowPlaying();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->elapsedLabel->text(), "1:02:05");
    EXPECT_EQ(page->totalLabel->text(), "2:00:00");
    EXPECT_EQ(page->playButton->accessibleName(), "Play");
    EXPECT_TRUE(page->stopButton->isEnabled());

    server.setAnswer("status", statusAnswer("stop"));
    ASSERT_TRUE(waitUntil([&] { return !page->stopButton->isEnabled(); }, 10000));
    EXPECT_EQ(page->elapsedLabel->text(), "");
    EXPECT_TRUE(page->prevButton->isEnabled());

    widget->doDisconnect();
    settle();
    EXPECT_FALSE(page->prevButton->isEnabled());
    EXPECT_FALSE(page->playButton->isEnabled());
    EXPECT_EQ(page->titleLabel->text(), "");
    EXPECT_TRUE(page->cover().isNull());
}

TEST_F(CoverFlowTest, TheOptionsOfferTheCoverWebPortAndStoreAChange)
{
    clearTestSettings();
    startTableServer();
    createAndConnect();
    EXPECT_EQ(widget->covers()->web()->port(), CoverWeb::defaultPort);
    auto portField = [](QDialog *dialog) {
        return dialog->findChild<QLineEdit *>(QStringLiteral("coverWebPort"));
    };
    auto pressOk = [](QDialog *dialog) {
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };

    // Unchanged, it is not written.
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        ASSERT_NE(portField(dialog), nullptr);
        EXPECT_EQ(portField(dialog)->text(), "6680");
        pressOk(dialog);
    }));
    EXPECT_FALSE(QSettings().contains("Covers/webPort"));

    for (const char *text : {"", "65536", "-1", "x"}) {
        SCOPED_TRACE(text);
        bool stillOpen = false;
        EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
            portField(dialog)->setText(text);
            pressOk(dialog);
            stillOpen = dialog->isVisible();
        }));
        EXPECT_TRUE(stillOpen);
        EXPECT_FALSE(QSettings().contains("Covers/webPort"));
    }

    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        portField(dialog)->setText("0");
        pressOk(dialog);
    }));
    EXPECT_EQ(QSettings().value("Covers/webPort").toInt(), 0);
    EXPECT_EQ(widget->covers()->web()->port(), 0);
    EXPECT_EQ(readCoverWebPort(), 0);
    // Settings are no commands: the open dialog only asks for the outputs.
    for (const std::string &line : commandsBesidesPolling())
        EXPECT_EQ(line, "outputs");
}

TEST(CoverWebPortSetting, AValueThatIsNoPortGivesTheDefault)
{
    clearTestSettings();
    struct Case {
        const char *stored;
        int port;
    };
    for (const Case &test :
         {Case{nullptr, 6680}, Case{"0", 0}, Case{"8080", 8080}, Case{"65535", 65535},
          Case{"65536", 6680}, Case{"-1", 6680}, Case{"web", 6680}}) {
        SCOPED_TRACE(test.stored ? test.stored : "absent");
        QSettings settings;
        if (test.stored)
            settings.setValue("Covers/webPort", test.stored);
        else
            settings.remove("Covers/webPort");
        settings.sync();
        EXPECT_EQ(readCoverWebPort(), test.port);
    }
}

} // namespace
