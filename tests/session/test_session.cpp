// The session against slow and silent servers and a slow name server: the window's event
// loop keeps running while it waits, and the time-outs keep their meaning.
#include "tests/app/mainwidget_fixture.h"

#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "controller/session/connectionsettings.h"
#include "controller/session/hostlookup.h"
#include "protocol/lookup.h"
#include "tests/support/procentries.h"

namespace
{

using Lines = std::vector<std::string>;

// A 10 ms timer on the GUI thread: how often it ran, and how late it ran at worst.
class LoopProbe
{
public:
    LoopProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last - 10);
            last = now;
            ++runs;
        });
        clock.start();
        timer.start();
    }

    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    int runs = 0;
};

class SessionTest : public MainWidgetTest
{
protected:
    static void storeTimeout(double seconds)
    {
        writeConnectionSettings({false, seconds, QString()});
    }
};

TEST_F(SessionTest, AStallWithinTheTimeOutKeepsTheLoopRunningAndTheNextCommandWaits)
{
    storeTimeout(10);
    std::atomic<int> statusCount{0};
    server.greet().serve([&](const std::string &line) -> std::string {
        // The second status (the test's own tick) stalls for five seconds.
        if (line == "status" && ++statusCount == 2)
            std::this_thread::sleep_for(std::chrono::seconds(5));
        return threeSongReply(line, statusAnswer("play", 0, 10, 200, 1));
    });
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    server.clearReceived();

    LoopProbe probe;
    widget->updateStatus();
    // Next is asked while the status is awaited: it goes out after the tick's exchanges.
    ASSERT_TRUE(waitUntil([&] { return statusCount == 2; }, 3000));
    panel->nextButton->click();
    settle();
    EXPECT_TRUE(isConnected());
    const Lines lines = server.receivedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "status");
    EXPECT_EQ(lines.back(), "next");
    EXPECT_LT(std::find(lines.begin(), lines.end(), "currentsong") - lines.begin(),
              std::find(lines.begin(), lines.end(), "next") - lines.begin());
    // The loop ran all through the stall: a blocked one would run the probe once, late.
    EXPECT_GT(probe.runs, 200);
    EXPECT_LT(probe.worst, 1000);
}

TEST_F(SessionTest, TheDefaultTimeOutStillEndsAConnectionWhoseServerFallsSilent)
{
    server.greet()
        .answer("status\n", statusAnswer("play", 0, 10, 200, 1))
        .answer("currentsong\n", currentSongAnswer(threeSongs()[0]))
        .answer("playlistinfo \"-1\"\n", playlistAnswer(threeSongs()))
        .hold();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());

    output.start();
    LoopProbe probe;
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stopLines(),
              (Lines{"MPD connection error", " [error=10, errorCode=0, errorAt=0]",
                     " Reason: \"connection timeout\"", "Disconnect()", "Connected==0"}));
    EXPECT_FALSE(isConnected());
    // The second the wait took is the time-out's, and the loop ran through it.
    EXPECT_GE(probe.clock.elapsed(), 950);
    EXPECT_GT(probe.runs, 40);
}

TEST_F(SessionTest, ASilentServerIsGivenUpAfterItsTimeOutWhileTheLoopRuns)
{
    server.hold();
    server.start();
    storeServer("127.0.0.1", server.port());
    output.start();
    createWidget();
    LoopProbe probe;
    runAttempt();
    const Lines lines = output.stopLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], " Reason: \"timeout in attempting to get a response from \"127.0.0.1\" "
                        "on port " +
                            std::to_string(server.port()) + "\"");
    EXPECT_FALSE(isConnected());
    EXPECT_GE(probe.clock.elapsed(), 950);
    EXPECT_GT(probe.runs, 40);
}

// A name server that answers after 1.5 s, longer than the 1.0 s time-out.
int slowResolver(const char *host, struct in_addr *address)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (strcmp(host, "slow.example") != 0)
        return MpdLookupNotFound;
    inet_pton(AF_INET, "127.0.0.1", address);
    return MpdLookupFound;
}

TEST_F(SessionTest, ASlowNameServerHasItsOwnLimitAndTheAttemptConnects)
{
    const MpdResolver saved = mpdResolver;
    mpdResolver = slowResolver;
    startTableServer();
    storeServer("slow.example", server.port());
    output.start();
    createWidget();
    LoopProbe probe;
    runAttempt();
    mpdResolver = saved;
    EXPECT_EQ(output.stopLines(),
              (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
    EXPECT_TRUE(isConnected());
    EXPECT_GT(probe.runs, 60);
    EXPECT_LT(probe.worst, 1000);
}

// A name server that answers only once the test lets it.
struct HungNameServer {
    static std::mutex mutex;
    static std::condition_variable changed;
    static bool released;

    HungNameServer() : saved(mpdResolver)
    {
        released = false;
        mpdResolver = resolve;
    }
    ~HungNameServer()
    {
        release();
        mpdResolver = saved;
    }
    static void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    static int resolve(const char *, struct in_addr *)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [] { return released; });
        return MpdLookupNotFound;
    }
    MpdResolver saved;
};
std::mutex HungNameServer::mutex;
std::condition_variable HungNameServer::changed;
bool HungNameServer::released;

// Each attempt of a reconnecting link starts a lookup; against a name server that hangs they
// share the one thread that waits for it, however many attempts give up on it.
TEST(HostLookupThreads, RetriesOfAHungLookupShareItsThread)
{
    ensureTestApplication();
    HungNameServer names;
    HostLookup lookup;
    int answers = 0;
    QObject::connect(&lookup, &HostLookup::found, [&answers](int, const in_addr &) { answers++; });
    const int before = threadCount();
    for (int attempt = 0; attempt < 40; attempt++) {
        lookup.start("hung.example");
        QCoreApplication::processEvents();
        lookup.cancel();
    }
    lookup.start("hung.example");
    // The lookup's own thread and the one that waits for the name server.
    EXPECT_LE(threadCount(), before + 2);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(lookup.isActive());

    // The name server answers at last: the threads end before the test's name server and
    // its lock go, so that none of them wakes into a process that is winding down.
    lookup.cancel();
    HungNameServer::release();
    EXPECT_TRUE(runUntil([before] { return threadCount() <= before; }, 10000));
}

} // namespace
