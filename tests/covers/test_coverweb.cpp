// Tests of the covers from Mopidy's web interface, against a small HTTP server in the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "controller/covers/covercache.h"
#include "controller/covers/coverfetcher.h"
#include "controller/covers/coverweb.h"
#include "tests/app/coverpictures.h"
#include "tests/app/eventloop.h"
#include "tests/app/httpserver.h"
#include "tests/app/scriptedrequester.h"
#include "tests/support/fakecovers.h"
#include "tests/support/fakeserver.h"

namespace
{

// The answer from get_images is keyed by this exact text, so the encoded space must stay as it is
// in both the request and the answer.
const QString trackUri = "local:track:Artist/Album/01%20Song.flac";

// Builds a JSON-RPC answer in which result maps each asked URI to a list of images. An empty list
// is a valid answer that means the song has no picture.
QByteArray imagesAnswer(const QString &uri, const QJsonArray &images)
{
    QJsonObject result;
    result.insert(uri, images);
    QJsonObject answer;
    answer.insert("jsonrpc", "2.0");
    answer.insert("id", 1);
    answer.insert("result", result);
    return QJsonDocument(answer).toJson();
}

QJsonObject image(const QString &uri, int side)
{
    return QJsonObject{{"__model__", "Image"}, {"uri", uri}, {"width", side}, {"height", side}};
}

// Mopidy as the tests need it: get_images names the pictures, and they are served below
// "/local/".
struct MopidyWeb {
    // The handler reads picture and rpcAnswer through this each time a request comes, so a test
    // can replace either after construction. For the same reason the object must stay where it was
    // built. The server is declared last, so the data it serves is built before it and destroyed
    // after it.
    MopidyWeb()
        : http([this](const HttpRequest &request) {
              if (request.method == "POST" && request.path == "/mopidy/rpc")
                  return rpcAnswer;
              if (request.method == "GET" && request.path == "/local/abc-300x300.png")
                  return httpAnswer(200, "image/png", picture);
              if (request.method == "GET" && request.path == "/local/abc-64x64.png")
                  return httpAnswer(200, "image/png",
                                    QByteArray::fromStdString(coverFile(Qt::red)));
              return httpAnswer(404, "text/plain", "no");
          })
    {
        // The small picture comes first and is red, while the large one is green, so code that
        // merely took the first image would show up by both size and colour.
        rpcAnswer = httpAnswer(200, "application/json",
                               imagesAnswer(trackUri, {image("/local/abc-64x64.png", 64),
                                                       image("/local/abc-300x300.png", 300)}));
    }
    QByteArray picture = QByteArray::fromStdString(coverFile(Qt::green, 300));
    QByteArray rpcAnswer;
    HttpServer http;
};

// Asks the web interface directly and waits for its answer.
QByteArray fetchFrom(CoverWeb &web, const QString &uri, bool *answered = nullptr)
{
    bool done = false;
    QByteArray got;
    // A false return means that nothing was sent and no callback will come, so waiting is skipped
    // and the result is empty. Since a failed request gives empty bytes too, the answered flag
    // tells the two apart.
    const bool sent = web.fetch(uri, [&](const QByteArray &bytes) {
        done = true;
        got = bytes;
    });
    if (sent) {
        EXPECT_TRUE(runUntil([&] { return done; }, 10000));
    }
    if (answered != nullptr)
        *answered = done;
    return got;
}

// The fetcher holds pointers to the requester, the cache and the web client. It is declared after
// them and so is destroyed before them; keep that order.
class CoverWebFallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake server refuses the cover commands as unknown, which is what makes the fetcher
        // turn to the web.
        covers.setKnown(false);
        cache = std::make_unique<CoverCache>(dir.path());
        web.setPort(mopidy.http.port());
        fetcher.setRequester(&side);
        fetcher.setCache(cache.get());
        fetcher.setWeb(&web);
        // The web client was given a port but no host, and without a host it is off, so the host
        // has to reach it by way of the fetcher here.
        fetcher.resetConnection("127.0.0.1", 6600);
    }
    // Returns once the search is over, whether or not it found a cover. A failed ASSERT leaves
    // only this method and not the test that called it.
    void play(const QString &uri)
    {
        fetcher.setSong(uri);
        ASSERT_TRUE(runUntil([&] { return !fetcher.isSearching(); }, 10000));
    }

    MopidyWeb mopidy;
    FakeCovers covers;
    // Lines that are not cover commands get a plain OK, so the fetcher is never left waiting for
    // the server.
    ScriptedRequester side{[this](const std::string &line) {
        std::string answer;
        return covers.answer(line, &answer) ? answer : std::string("OK\n");
    }};
    QTemporaryDir dir;
    std::unique_ptr<CoverCache> cache;
    CoverWeb web;
    CoverFetcher fetcher;
};

// Two requests are expected in a fixed order: the call that names the images, then the download of
// the largest one.
TEST_F(CoverWebFallbackTest, AServerWithoutCoverCommandsGetsTheLargestImageFromTheWeb)
{
    play(trackUri);
    ASSERT_FALSE(fetcher.cover().isNull());
    EXPECT_EQ(fetcher.cover().size(), QSize(300, 300));
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::green));

    ASSERT_EQ(mopidy.http.requests.size(), 2u);
    const HttpRequest &rpc = mopidy.http.requests[0];
    EXPECT_EQ(rpc.method, "POST");
    EXPECT_EQ(rpc.path, "/mopidy/rpc");
    EXPECT_EQ(rpc.contentType, "application/json");
    const QJsonObject call = QJsonDocument::fromJson(rpc.body).object();
    EXPECT_EQ(call.value("jsonrpc").toString(), "2.0");
    EXPECT_EQ(call.value("id").toInt(), 1);
    EXPECT_EQ(call.value("method").toString(), "core.library.get_images");
    EXPECT_EQ(call.value("params").toObject().value("uris").toArray(), QJsonArray{trackUri});
    EXPECT_EQ(mopidy.http.requests[1].method, "GET");
    EXPECT_EQ(mopidy.http.requests[1].path, "/local/abc-300x300.png");

    // The cover is cached like the server's: the song needs no second request.
    play("");
    play(trackUri);
    EXPECT_EQ(mopidy.http.requests.size(), 2u);
    EXPECT_FALSE(fetcher.coverFile().isEmpty());
}

// Counts connections and not requests, so even opening a socket without sending anything would
// fail the test.
TEST_F(CoverWebFallbackTest, PortZeroSendsNothing)
{
    web.setPort(0);
    play(trackUri);
    EXPECT_TRUE(fetcher.cover().isNull());
    EXPECT_EQ(mopidy.http.connections, 0);
    EXPECT_FALSE(web.isBusy());
}

// The server knows the commands but has no picture for this song. That is a final answer, and the
// web is only for servers that lack the commands.
TEST_F(CoverWebFallbackTest, AServerThatKnowsEitherCommandIsNotAskedOnTheWeb)
{
    covers.setKnown(true);
    play(trackUri);
    EXPECT_TRUE(fetcher.cover().isNull());
    EXPECT_EQ(mopidy.http.connections, 0);
}

TEST_F(CoverWebFallbackTest, AnImageThatIsNoPictureGivesNoCover)
{
    // The answer is still labelled image/png, so the bad picture is noticed only when its bytes
    // are decoded. Both requests have been made by then.
    mopidy.picture = "<html>not a picture</html>";
    play(trackUri);
    EXPECT_TRUE(fetcher.cover().isNull());
    EXPECT_EQ(mopidy.http.requests.size(), 2u);
}

struct AnswerCase {
    const char *name;
    QByteArray answer;
};

TEST(CoverWeb, ARefusedAbsentOrMalformedAnswerGivesNoCover)
{
    const QByteArray json = "application/json";
    // Two of the cases point at a picture that the server really has: the one for another song and
    // the redirection. If the client ignored the key or followed the redirection, the request
    // would appear in the server's list and the loop below would find it.
    const std::vector<AnswerCase> cases = {
        {"not JSON", httpAnswer(200, json, "{\"result\": {")},
        {"an array", httpAnswer(200, json, "[1, 2]")},
        {"no result", httpAnswer(200, json, "{\"jsonrpc\": \"2.0\", \"id\": 1}")},
        {"an error", httpAnswer(200, json, "{\"error\": {\"code\": -32601}}")},
        {"another song",
         httpAnswer(200, json,
                    imagesAnswer("local:track:other", {image("/local/abc-64x64.png", 64)}))},
        {"no images", httpAnswer(200, json, imagesAnswer(trackUri, {}))},
        {"an image without an address",
         httpAnswer(200, json, imagesAnswer(trackUri, {QJsonObject{{"width", 5}}}))},
        {"an address that is no text",
         httpAnswer(200, json, imagesAnswer(trackUri, {QJsonObject{{"uri", 5}}}))},
        {"a missing image", httpAnswer(200, json, imagesAnswer(trackUri, {image("/gone.png", 1)}))},
        {"another host",
         httpAnswer(200, json, imagesAnswer(trackUri, {image("http://127.0.0.2/x.png", 1)}))},
        {"another port",
         httpAnswer(200, json, imagesAnswer(trackUri, {image("http://127.0.0.1:1/x.png", 1)}))},
        {"another scheme",
         httpAnswer(200, json, imagesAnswer(trackUri, {image("file:///etc/passwd", 1)}))},
        {"a server error", httpAnswer(500, json, "{}")},
        {"a redirection", httpAnswer(302, "text/plain", "", "Location: /local/abc-64x64.png\r\n")},
        {"not HTTP", "x"},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and client for each case, so the recorded requests belong to that case
        // alone.
        MopidyWeb mopidy;
        mopidy.rpcAnswer = c.answer;
        CoverWeb web;
        web.setHost("127.0.0.1");
        web.setPort(mopidy.http.port());
        bool answered = false;
        EXPECT_TRUE(fetchFrom(web, trackUri, &answered).isEmpty());
        EXPECT_TRUE(answered);
        // Nothing was fetched from anywhere but the interface.
        for (const HttpRequest &request : mopidy.http.requests)
            EXPECT_NE(request.path, "/local/abc-64x64.png");
    }
}

// Covers two kinds of failure: a port where nobody listens, which is refused, and a server that
// takes the request and stays silent, which only the time-out can end.
TEST(CoverWeb, NoServerAndASilentServerGiveNoCoverWithinTheTimeOut)
{
    CoverWeb web;
    web.setHost("127.0.0.1");
    web.setPort(FakeServer::unusedPort());
    EXPECT_TRUE(fetchFrom(web, trackUri).isEmpty());

    HttpServer silent([](const HttpRequest &) { return QByteArray(); });
    web.setPort(silent.port());
    web.setTimeout(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(fetchFrom(web, trackUri).isEmpty());
    // The lower bound shows that the client really waited. It is a little under the 300 ms set,
    // because timers may fire slightly early.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(silent.requests.size(), 1u);
}

TEST(CoverWeb, IsOffWithoutAPortOrAHostAndADroppedRequestIsNeverAnswered)
{
    CoverWeb web;
    EXPECT_EQ(web.port(), 6680);
    EXPECT_EQ(CoverWeb::defaultTimeoutMs, 2000);
    EXPECT_FALSE(web.isEnabled());
    web.setHost("127.0.0.1");
    EXPECT_TRUE(web.isEnabled());
    web.setPort(0);
    EXPECT_FALSE(web.isEnabled());
    // With the client off, fetch returns false and must not call back, so the callback itself is a
    // failure.
    EXPECT_FALSE(web.fetch(trackUri, [](const QByteArray &) { ADD_FAILURE(); }));

    MopidyWeb mopidy;
    web.setPort(mopidy.http.port());
    bool answered = false;
    ASSERT_TRUE(web.fetch(trackUri, [&](const QByteArray &) { answered = true; }));
    // Cancelled before the event loop has run again. The next fetch runs the loop for a while,
    // which gives a wrongly kept callback its chance to fire before the flag is checked.
    web.cancel();
    // A second request still gets its answer.
    EXPECT_FALSE(fetchFrom(web, trackUri).isEmpty());
    EXPECT_FALSE(answered);
}

} // namespace

int main(int argc, char **argv)
{
    // Sockets and timers in these tests need the application's event loop, which runUntil drives.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
