// The lyrics on the now-playing page: from the song's tags over the side connection, from a
// web service on loopback, kept in the cache, and "No lyrics for this song" for the rest.
#include "tests/app/mainwidget_fixture.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include "controller/covers/coverflow.h"
#include "controller/lyrics/lyricsflow.h"
#include "tests/app/httpserver.h"
#include "views/lyricsview.h"
#include "views/nowplayingview.h"

namespace
{

// The whole request line with its quotes. It serves both as the key of the scripted answer and as
// the text looked for among the lines of the side connection, so the two cannot drift apart.
const char commentsLine[] = "readcomments \"a.mp3\"";

// Drives the lyrics page end to end: a scripted server answers readcomments, and a test that calls
// useWeb() adds a web service on loopback. openLyrics() does the whole way from connecting to the
// shown page, showLyrics() only the last part, so a page can be closed and opened again on the
// same connection.
class LyricsTest : public MainWidgetTest
{
protected:
    void SetUp() override
    {
        MainWidgetTest::SetUp();
        // Lyrics kept by an earlier test would answer for the same song, and neither the tags nor
        // the web service would be put to the test.
        QDir(LyricsFlow::cacheFolder()).removeRecursively();
    }

    // To be called before openLyrics(), so that the address is in the settings by the time the
    // main widget is created.
    void useWeb(int port)
    {
        QSettings settings;
        settings.setValue("Lyrics/webUrl", QString("http://127.0.0.1:%1/").arg(port));
        settings.sync();
    }

    // Connects with this answer to readcomments, opens the page and asks for the lyrics.
    LyricsView *openLyrics(const std::string &comments)
    {
        // The answer and the side connections are set up before connecting, so that no request can
        // come before its answer is ready.
        server.setAnswer(commentsLine, comments);
        server.serveSideConnections();
        startTableServer();
        createAndConnect();
        EXPECT_TRUE(isConnected());
        return showLyrics();
    }

    LyricsView *showLyrics()
    {
        widget->covers()->openNowPlaying();
        NowPlayingView *page = widget->covers()->nowPlaying();
        // Callers assert on the result, so a page that did not open fails the test and is not
        // used.
        if (page == nullptr)
            return nullptr;
        // The signal is connected before the click, since lyrics that are at hand may be shown
        // while click() is still running. The lambda refers to this local variable, so it is
        // disconnected again before the function returns.
        bool shown = false;
        auto connection =
            QObject::connect(widget->lyrics(), &LyricsFlow::lyricsShown, [&] { shown = true; });
        page->lyricsButton->click();
        // The limit is longer than the 8 s that the slowest case below is allowed, so that case
        // fails on its own check and not here.
        EXPECT_TRUE(waitUntil([&] { return shown; }, 10000));
        QObject::disconnect(connection);
        return page->lyricsView;
    }

    void closePage() { widget->covers()->closeNowPlaying(); }

    // Standard strings compare directly with the expected lists, and GoogleTest prints them
    // readably when they differ.
    static std::vector<std::string> lines(LyricsView *view)
    {
        std::vector<std::string> texts;
        for (const QString &line : view->lines())
            texts.push_back(line.toStdString());
        return texts;
    }
};

TEST_F(LyricsTest, PlainLyricsFromTheSongsTags)
{
    LyricsView *view = openLyrics("Title: x\nLYRICS: Hello world\nOK\n");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(lines(view), std::vector<std::string>{"Hello world"});
    EXPECT_FALSE(view->showsNone());
    // Plain lyrics carry no times, so no line can be the current one.
    EXPECT_EQ(view->markedLine(), -1);
    // The request must have gone over a side connection; the lines received there are recorded
    // apart, and the main connection must still stand afterwards.
    const auto side = server.sideReceivedLines();
    EXPECT_NE(std::find(side.begin(), side.end(), commentsLine), side.end());
    EXPECT_TRUE(isConnected());
}

// Timed lyrics mark the line sung at the status's time: the song is 10 s in.
TEST_F(LyricsTest, TimedLyricsMarkTheLineSungNow)
{
    LyricsView *view =
        openLyrics("UNSYNCEDLYRICS: [00:05.00] first [00:15.00] second [00:25.00] third\nOK\n");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(lines(view), (std::vector<std::string>{"first", "second", "third"}));
    // At 10 s the line from 5 s is being sung and the one from 15 s has not begun, so the mark is
    // on index 0.
    EXPECT_EQ(view->markedLine(), 0);
    // The next status puts the song at 16 s, just past the second line's 15 s, and the mark must
    // move to index 1. It is paused, so the time cannot run on while the test waits.
    server.setAnswer("status", statusAnswer("pause", 0, 16, 200, 1));
    widget->updateStatus();
    settle();
    EXPECT_TRUE(waitUntil([&] { return view->markedLine() == 1; }));
}

TEST_F(LyricsTest, NoLyricsAndNoServiceSaySo)
{
    // The answer is valid but holds only a title, which must not be taken for lyrics.
    LyricsView *view = openLyrics("Title: x\nOK\n");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showsNone());
    EXPECT_EQ(view->noneLabel->text(), "No lyrics for this song");
    EXPECT_TRUE(lines(view).empty());
}

// A server without readcomments (Mopidy) gets the web service's lyrics, asked by the song's
// tags; the second time they come from the cache.
TEST_F(LyricsTest, TheWebServiceAnswersAndItsLyricsAreKept)
{
    // The service gives plain words and a null for the timed ones, so the null must be passed over
    // and the plain text used.
    HttpServer web([](const HttpRequest &) {
        return httpAnswer(200, "application/json",
                          "{\"plainLyrics\": \"web words\", \"syncedLyrics\": null}");
    });
    useWeb(web.port());
    LyricsView *view = openLyrics("ACK [5@0] {readcomments} unknown command \"readcomments\"\n");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(lines(view), std::vector<std::string>{"web words"});
    ASSERT_EQ(web.requests.size(), 1u);
    EXPECT_EQ(web.requests[0].method, "GET");
    // The query is built from the song's tags and its length in seconds. The space in "Song A" has
    // to be encoded, or the request line would break in two.
    EXPECT_EQ(web.requests[0].path,
              "/api/get?artist_name=Artist&track_name=Song%20A&album_name=Album&duration=200");
    closePage();
    // The words are the same from either source, so it is the request count staying at 1 that
    // shows the cache answered.
    view = showLyrics();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(lines(view), std::vector<std::string>{"web words"});
    EXPECT_EQ(web.requests.size(), 1u);
    EXPECT_TRUE(isConnected());
}

// Whatever the service does wrong, the page says there are none, and nothing else shows.
struct HostileAnswer {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *what;
    // The complete reply with status line and headers, sent as it stands.
    QByteArray reply;
};

std::vector<HostileAnswer> hostileAnswers()
{
    // Well-formed JSON of a little over 700 KiB (716800 letters), so nothing but its size can be
    // the reason to refuse it.
    const QByteArray huge = "{\"plainLyrics\": \"" + QByteArray(700 * 1024, 'a') + "\"}";
    return {
        {"huge", httpAnswer(200, "application/json", huge)},
        {"malformed", httpAnswer(200, "application/json", "{\"plainLyrics\": \"a")},
        {"notAnObject", httpAnswer(200, "application/json", "[\"words\"]")},
        {"noText", httpAnswer(200, "application/json", "{\"plainLyrics\": 5}")},
        {"none", httpAnswer(404, "application/json", "{\"message\": \"not found\"}")},
        {"redirect", httpAnswer(302, "text/plain", "", "Location: http://127.0.0.1:1/\r\n")},
        // Never answered: the request's time limit ends it.
        {"slow", QByteArray()},
    };
}

class HostileLyrics : public LyricsTest, public ::testing::WithParamInterface<HostileAnswer>
{
};

TEST_P(HostileLyrics, GiveNoLyrics)
{
    // A copy that the handler captures by value, so the server owns what it sends for as long as
    // it runs.
    const QByteArray reply = GetParam().reply;
    HttpServer web([reply](const HttpRequest &) { return reply; });
    useWeb(web.port());
    QElapsedTimer clock;
    clock.start();
    // The tags hold nothing at all, which makes the flow turn to the web service.
    LyricsView *view = openLyrics("OK\n");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showsNone());
    EXPECT_TRUE(lines(view).empty());
    // A bad answer is not asked for again while the page is open.
    EXPECT_EQ(web.requests.size(), 1u);
    // The clock started before connecting, so the 8 s cover the whole way, including the request
    // that is never answered.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(isConnected());
    // A failure must leave nothing in the cache, or the song would stay without lyrics even once
    // the service answers well.
    EXPECT_TRUE(QDir(LyricsFlow::cacheFolder()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileLyrics, ::testing::ValuesIn(hostileAnswers()),
                         [](const ::testing::TestParamInfo<HostileAnswer> &info) {
                             return std::string(info.param.what);
                         });

} // namespace
