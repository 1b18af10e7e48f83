// Opening a connection: greeting forms, waits, lookup and connect failures, the time-out.
#include "protocol/lookup.h"
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"
#include "tests/support/procentries.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace
{

std::string portText(int port)
{
    return std::to_string(port);
}

// A record as mpdOpen sets it up, for the steps that need no peer.
MpdConnection *blankConnection()
{
    MpdConnection *conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
    conn->socketFd = -1;
    return conn;
}

struct GreetingCase {
    const char *greeting;
    int error;
    int version[3];
    const char *errorText; // "%p" stands for the port
};

class GreetingTest : public ::testing::TestWithParam<GreetingCase>
{
};

TEST_P(GreetingTest, OpensOrRejectsTheGreeting)
{
    const GreetingCase &c = GetParam();
    FakeServer server;
    server.greet(c.greeting).hold();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);

    std::string expected = c.errorText;
    size_t at = expected.find("%p");
    if (at != std::string::npos)
        expected.replace(at, 2, portText(server.port()));
    EXPECT_EQ(conn->error, c.error);
    EXPECT_EQ(std::string(conn->errorText), expected);
    EXPECT_GE(conn->socketFd, 0);
    if (c.error == 0) {
        EXPECT_EQ(conn->responseDone, 1);
        EXPECT_EQ(conn->serverVersion[0], c.version[0]);
        EXPECT_EQ(conn->serverVersion[1], c.version[1]);
        EXPECT_EQ(conn->serverVersion[2], c.version[2]);
    } else {
        EXPECT_EQ(conn->responseDone, 0);
    }
    EXPECT_EQ(conn->listMode, 0);
    EXPECT_EQ(conn->pendingListOks, 0);
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->searchRequest, nullptr);
    mpdClose(conn);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GreetingTest,
    ::testing::Values(
        GreetingCase{"OK MPD 0.13.0\n", 0, {0, 13, 0}, ""},
        GreetingCase{"OK MPD 0.13.0.1\n", 0, {0, 13, 0}, ""},
        GreetingCase{"OK MPD 0.23.5\n", 0, {0, 23, 5}, ""},
        GreetingCase{"OK MPD 0.13\n", 0, {0, 13, 0}, ""},
        GreetingCase{"OK MPD 1\n", 0, {1, 0, 0}, ""},
        GreetingCase{"OK MPD 0.13.0 word\n",
                     14,
                     {0, 0, 0},
                     "error parsing version number at \"0.13.0 word\""},
        GreetingCase{
            "OK MPD 0,13,0\n", 14, {0, 0, 0}, "error parsing version number at \"0,13,0\""},
        GreetingCase{"HTTP/1.1 400 Bad Request\n",
                     14,
                     {0, 0, 0},
                     "mpd not running on port %p on host \"127.0.0.1\""},
        GreetingCase{
            "ok mpd 0.13.0\n", 14, {0, 0, 0}, "mpd not running on port %p on host \"127.0.0.1\""},
        GreetingCase{
            "OK MPD0.13.0\n", 14, {0, 0, 0}, "mpd not running on port %p on host \"127.0.0.1\""}));

// A short version ends at its terminator: nothing after it is read (the address sanitizer
// sees any byte read past the exact-size copy) and the missing numbers are 0.
TEST(Greeting, ShortVersionReadsNothingPastTheLine)
{
    const char *lines[] = {"OK MPD 0.13", "OK MPD 0.", "OK MPD 7"};
    const int expected[][3] = {{0, 13, 0}, {0, 0, 0}, {7, 0, 0}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(lines[i]);
        MpdConnection *conn = blankConnection();
        conn->serverVersion[0] = conn->serverVersion[1] = conn->serverVersion[2] = 99;
        size_t size = strlen(lines[i]) + 1;
        char *line = (char *)malloc(size);
        memcpy(line, lines[i], size);
        EXPECT_EQ(mpdParseGreeting(conn, "host", 6600, line), 0);
        EXPECT_EQ(conn->error, 0);
        for (int n = 0; n < 3; n++)
            EXPECT_EQ(conn->serverVersion[n], expected[i][n]);
        free(line);
        mpdClose(conn);
    }
}

TEST(Greeting, ArrivesInPiecesAndKeepsTheBytesAfterIt)
{
    FakeServer server;
    server.send("OK M").pause(40).send("PD 0.1").pause(40).send("3.0\nvolu").pause(40);
    server.answer("status\n", "me: 5\nOK\n").hold();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    EXPECT_EQ(conn->serverVersion[1], 13);
    EXPECT_EQ(std::string(conn->readBuffer), "volu");
    EXPECT_EQ(conn->bufferFill, 4);
    EXPECT_EQ(conn->bufferStart, 0);

    // The kept bytes are the beginning of the first answer.
    mpdSendCommand(conn, "status\n");
    mpdReadElement(conn);
    ASSERT_NE(conn->currentPair, nullptr) << conn->errorText;
    EXPECT_STREQ(conn->currentPair->key, "volume");
    EXPECT_STREQ(conn->currentPair->value, "5");
    mpdReadElement(conn);
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0);
    mpdClose(conn);
}

// Every greeting that does not come fails the open with the socket made, and the failed
// open refuses the first command.
TEST(Greeting, MissingGreetingFailsTheOpen)
{
    struct Case {
        const char *name;
        std::function<void(FakeServer &)> script; // null: nothing listens on the port
        float timeout;
        std::string text; // "%p" stands for the port
        bool exact;       // else the text begins so, the system's words following
        bool silent;      // the open waits out one time-out
        bool fillsBuffer; // the greeting line fills the whole buffer
    };
    const std::string noResponse = "problems getting a response from \"127.0.0.1\" on port %p : ";
    const Case cases[] = {
        {"silent server", [](FakeServer &s) { s.hold(); }, 0.2f,
         "timeout in attempting to get a response from \"127.0.0.1\" on port %p", true, true,
         false},
        {"line longer than the buffer",
         [](FakeServer &s) { s.send("OK MPD " + std::string(MpdBufferSize + 100, '1')).hold(); },
         1.0f, noResponse, false, false, true},
        {"closed without a greeting", [](FakeServer &s) { s.closeConnection(); }, 1.0f, noResponse,
         false, false, false},
        {"refused port", nullptr, 1.0f, noResponse + strerror(ECONNREFUSED), true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        int port = FakeServer::unusedPort();
        if (c.script) {
            c.script(server);
            server.start();
            port = server.port();
        }
        auto begin = std::chrono::steady_clock::now();
        MpdConnection *conn = mpdOpen("127.0.0.1", port, c.timeout);
        double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

        std::string expected = c.text;
        expected.replace(expected.find("%p"), 2, portText(port));
        EXPECT_EQ(conn->error, 15);
        if (c.exact) {
            EXPECT_EQ(std::string(conn->errorText), expected);
        } else {
            EXPECT_EQ(std::string(conn->errorText).compare(0, expected.size(), expected), 0)
                << conn->errorText;
        }
        EXPECT_GE(conn->socketFd, 0);
        EXPECT_EQ(conn->responseDone, 0);
        if (c.silent) {
            EXPECT_GE(waited, 0.19);
            EXPECT_LT(waited, 3.0);
        }
        if (c.fillsBuffer) {
            EXPECT_EQ(conn->bufferFill, MpdBufferSize);
            EXPECT_EQ(conn->readBuffer[MpdBufferSize], '\0');
        }
        mpdSendCommand(conn, "status\n");
        EXPECT_EQ(conn->error, 1);
        EXPECT_STREQ(conn->errorText, "not done processing current command");
        mpdClose(conn);
    }
}

TEST(Open, UnresolvedHostCreatesNoSocket)
{
    MpdConnection *conn = mpdOpen("no-such-host.invalid", 6600, 1.0f);
    EXPECT_EQ(conn->error, 12);
    EXPECT_STREQ(conn->errorText, "host \"no-such-host.invalid\" not found");
    EXPECT_EQ(conn->socketFd, -1);
    EXPECT_EQ(conn->responseDone, 0);
    mpdClose(conn);
}

// Stands for a name server: answers with `answer` once the test lets it, or after ten
// seconds, so that an open that waits for it stays behind.
struct FakeNameServer {
    static std::mutex mutex;
    static std::condition_variable changed;
    static bool released;
    static bool answered;
    static int answer;

    explicit FakeNameServer(int result, bool silent)
    {
        released = !silent;
        answered = false;
        answer = result;
        saved = mpdResolver;
        mpdResolver = resolve;
    }
    ~FakeNameServer()
    {
        release();
        mpdResolver = saved;
    }
    static int resolve(const char *, struct in_addr *address)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [] { return released; });
        answered = true;
        inet_pton(AF_INET, "127.0.0.1", address);
        return answer;
    }
    static void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    static bool hasAnswered()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return answered;
    }
    MpdResolver saved;
};
std::mutex FakeNameServer::mutex;
std::condition_variable FakeNameServer::changed;
bool FakeNameServer::released;
bool FakeNameServer::answered;
int FakeNameServer::answer;

TEST(Open, NameServerThatNeverAnswersFailsAfterTheTimeout)
{
    FakeNameServer names(MpdLookupFound, true);
    MpdConnection *conn = mpdOpen("silent.example", 6600, 0.2f);
    // The open gave up before the name server answered.
    EXPECT_FALSE(names.hasAnswered());
    EXPECT_EQ(conn->error, 12);
    EXPECT_STREQ(conn->errorText, "host \"silent.example\" not found");
    EXPECT_EQ(conn->socketFd, -1);
    mpdClose(conn);
}

// The threads of this process, as /proc counts them.
// Retries against a name server that never answers: the host's one waiting thread answers
// them all, and only a few hosts are waited on at once; the others count as not found.
TEST(Open, LookupsOfAHungNameServerDoNotPileThreadsUp)
{
    const int before = threadCount();
    ASSERT_GT(before, 0);
    {
        FakeNameServer names(MpdLookupFound, true);
        const struct timeval limit = {0, 20000};
        struct in_addr address;
        for (int attempt = 0; attempt < 30; attempt++)
            EXPECT_EQ(mpdLookupHost("hung.example", &limit, &address), MpdLookupNotFound);
        EXPECT_LE(threadCount(), before + 1);
        for (int host = 0; host < 30; host++) {
            const std::string name = "hung" + std::to_string(host) + ".example";
            EXPECT_EQ(mpdLookupHost(name.c_str(), &limit, &address), MpdLookupNotFound);
        }
        EXPECT_LE(threadCount(), before + 4);
        EXPECT_FALSE(names.hasAnswered());
    }
    // Once the name server answers, the threads end, and a lookup starts afresh. An earlier
    // test's lookup thread may end meanwhile too, so the count may fall below where it began.
    for (int wait = 0; wait < 500 && threadCount() > before; wait++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(threadCount(), before);
    FakeNameServer names(MpdLookupFound, false);
    const struct timeval limit = {5, 0};
    struct in_addr address;
    EXPECT_EQ(mpdLookupHost("hung.example", &limit, &address), MpdLookupFound);
}

TEST(Open, NameServerAnswersInTimeWithAnAddressOrAFailure)
{
    FakeServer server;
    server.greet().hold();
    server.start();
    struct Case {
        int answer;
        int error;
        const char *text;
    };
    const Case cases[] = {{MpdLookupFound, 0, ""},
                          {MpdLookupNotFound, 12, "host \"music.example\" not found"},
                          {MpdLookupNotIpv4, 11, "address type is not IPv4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        FakeNameServer names(c.answer, false);
        MpdConnection *conn = mpdOpen("music.example", server.port(), 1.0f);
        EXPECT_TRUE(names.hasAnswered());
        EXPECT_EQ(conn->error, c.error);
        EXPECT_STREQ(conn->errorText, c.text);
        mpdClose(conn);
    }
}

// A port outside 1 to 65535 is refused before connecting; in particular a port whose low
// 16 bits name a listening server must not reach that server.
TEST(Open, PortOutOfRangeIsRefused)
{
    FakeServer server;
    server.greet().hold();
    server.start();
    const int ports[] = {0, -1, 65536, 70000, -65536 + server.port(), server.port() + 65536};
    for (int port : ports) {
        SCOPED_TRACE(port);
        MpdConnection *conn = mpdOpen("127.0.0.1", port, 1.0f);
        EXPECT_EQ(conn->error, 13);
        EXPECT_EQ(std::string(conn->errorText),
                  "problems connecting to \"127.0.0.1\" on port " + portText(port));
        EXPECT_EQ(conn->socketFd, -1);
        EXPECT_EQ(conn->responseDone, 0);
        mpdClose(conn);
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST(Open, HighestPortIsAccepted)
{
    // 65535 is a valid port: the open gets past the range check to the connect.
    MpdConnection *conn = mpdOpen("127.0.0.1", 65535, 0.5f);
    EXPECT_NE(conn->error, 13);
    EXPECT_GE(conn->socketFd, 0);
    mpdClose(conn);
}

TEST(Timeout, ConvertsSecondsToSecondsAndMicroseconds)
{
    struct Case {
        float seconds;
        long whole;
        long micro;
    };
    const long longest = std::numeric_limits<time_t>::max();
    const Case cases[] = {{1.0f, 1, 0},
                          {0.3f, 0, 300000},
                          {2.5f, 2, 500000},
                          {0.0f, 0, 0},
                          {0.000001f, 0, 1},
                          {10.25f, 10, 250000},
                          {0.1f, 0, 100000},
                          {1.999999f, 1, 999999},
                          // Rounds to a whole second, which carries into the seconds.
                          {0.9999999f, 1, 0},
                          {2.9999999f, 3, 0},
                          // No wait at all rather than one that select refuses.
                          {-0.5f, 0, 0},
                          {-0.0f, 0, 0},
                          {-1e30f, 0, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                          // Beyond an int, within the record.
                          {1e10f, 10000000000L, 0},
                          // Beyond the record: the longest wait it holds.
                          {1e30f, longest, 999999},
                          {std::numeric_limits<float>::infinity(), longest, 999999}};
    MpdConnection *conn = blankConnection();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        mpdSetTimeout(conn, c.seconds);
        EXPECT_EQ((long)conn->ioTimeout.tv_sec, c.whole);
        EXPECT_EQ((long)conn->ioTimeout.tv_usec, c.micro);
    }
    mpdClose(conn);
}

TEST(Timeout, LongestWaitIsOneThatSelectAccepts)
{
    FakeServer server;
    server.greet().answer("status\n", "state: play\nOK\n").hold();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    mpdSetTimeout(conn, std::numeric_limits<float>::infinity());
    mpdSendCommand(conn, "status\n");
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
}

TEST(Timeout, OpenUsesItsTimeoutArgument)
{
    FakeServer server;
    server.greet().hold();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 2.5f);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    EXPECT_EQ((long)conn->ioTimeout.tv_sec, 2);
    EXPECT_EQ((long)conn->ioTimeout.tv_usec, 500000);
    mpdClose(conn);
}

TEST(ResetError, ClearsTextAndCodeButKeepsTheAckFields)
{
    MpdConnection *conn = blankConnection();
    conn->error = 18;
    strcpy(conn->errorText, "ACK [50@2] {play} nope");
    conn->errorCode = 50;
    conn->errorAt = 2;
    mpdResetError(conn);
    EXPECT_EQ(conn->error, 0);
    EXPECT_STREQ(conn->errorText, "");
    EXPECT_EQ(conn->errorCode, 50);
    EXPECT_EQ(conn->errorAt, 2);
    mpdClose(conn);
}

TEST(Close, ReleasesTheCurrentPairAndTheSearchRequest)
{
    // The leak checker of the sanitizer build sees anything left behind.
    MpdConnection *conn = blankConnection();
    conn->currentPair = mpdCreatePair("file", "a.mp3");
    conn->searchRequest = strdup("search artist \"x\"");
    mpdClose(conn);
}

} // namespace
