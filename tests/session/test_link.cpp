// The link and the session on their own, against the fake server and without a window: the
// lifecycle, the time-out, the lookup, requests written one at a time or ahead of their
// answers, a failure that fails every pending request, the side connection, the record of
// unknown commands, and senders that decide when their turn comes.
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/requestreply.h"

#include <arpa/inet.h>
#include <atomic>

#include "controller/session/link.h"
#include "controller/session/session.h"
#include "protocol/lookup.h"

namespace
{

using Lines = std::vector<std::string>;

using Reply = RequestReply;

class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestApplication(); }

    // Opens the link to the fake server once the script has started, and waits for the end
    // of the attempt; true when the link is ready.
    bool openLink(const QString &password = QString())
    {
        server.start();
        QObject::connect(&link, &Link::stateChanged,
                         [this](int state) { states.push_back(state); });
        QObject::connect(&link, &Link::failed,
                         [this](const LinkFailure &failure) { failures.push_back(failure); });
        link.open("127.0.0.1", server.port(), password);
        return runUntil([this] { return link.state() == Link::Ready || !failures.empty(); }) &&
               link.isReady();
    }

    static std::shared_ptr<Reply> send(Requester &requester, const QByteArray &lines)
    {
        return sendLines(requester, lines);
    }

    std::shared_ptr<Reply> send(const QByteArray &lines) { return send(link, lines); }

    bool settle(int timeoutMs = 10000)
    {
        return runUntil([this] { return link.isIdle(); }, timeoutMs);
    }

    FakeServer server;
    // What the link signalled; they outlive it, which may signal as it goes.
    std::vector<int> states;
    std::vector<LinkFailure> failures;
    Link link;
};

TEST_F(LinkTest, OpensThroughEachStateAnswersInOrderAndClosesWithoutASignal)
{
    server.greet().answer("ping\n", "OK\n").answer("stats\n", "songs: 9\nOK\n").hold();
    int opened = 0;
    QObject::connect(&link, &Link::opened, [&] { ++opened; });
    ASSERT_TRUE(openLink());
    // The greeting may be read before the connect is seen to finish, which skips Greeting.
    std::vector<int> steps = states;
    steps.erase(std::remove(steps.begin(), steps.end(), int(Link::Greeting)), steps.end());
    EXPECT_EQ(steps, (std::vector<int>{Link::LookingUp, Link::Connecting, Link::Ready}));
    EXPECT_LE(states.size(), 4u);
    EXPECT_EQ(opened, 1);
    int version[3];
    link.serverVersion(version);
    EXPECT_EQ(version[1], 13);

    auto ping = send("ping\n");
    auto stats = send("stats\n");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ping->result.ok());
    EXPECT_TRUE(stats->result.ok());
    EXPECT_EQ(stats->pairs, (Lines{"songs: 9"}));

    // A request waiting when the link closes fails, later, and nothing is signalled.
    auto late = send("status\n");
    link.close();
    EXPECT_EQ(link.state(), Link::Disconnected);
    EXPECT_FALSE(late->ended);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(late->ended);
    EXPECT_EQ(late->result.error, MpdErrGeneral);
    EXPECT_EQ(late->result.text, "no connection");
    EXPECT_TRUE(failures.empty());
    // Requests made after it fail the same way.
    auto after = send("ping\n");
    ASSERT_TRUE(settle());
    EXPECT_EQ(after->result.text, "no connection");
}

TEST_F(LinkTest, ASilentServerFailsEveryPendingRequestAfterTheTimeOut)
{
    server.greet().expect("status\n").hold();
    link.setTimeout(0.3);
    ASSERT_TRUE(openLink());
    QElapsedTimer clock;
    clock.start();
    auto first = send("status\n");
    auto second = send("currentsong\n");
    ASSERT_TRUE(settle());
    EXPECT_GE(clock.elapsed(), 250);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].result.error, MpdErrTimeout);
    EXPECT_EQ(failures[0].result.text, "connection timeout");
    EXPECT_EQ(first->result.error, MpdErrTimeout);
    EXPECT_TRUE(second->ended);
    EXPECT_FALSE(second->result.ok());
    EXPECT_EQ(link.state(), Link::Disconnected);
    // The second request was never written: one command at a time.
    EXPECT_EQ(server.receivedLines(), (Lines{"status"}));
}

TEST_F(LinkTest, AServerThatClosesFailsTheRequestInFlightAndEveryOneWaiting)
{
    server.greet().answer("ping\n", "OK\n").expect("status\n").closeConnection();
    ASSERT_TRUE(openLink());
    std::vector<std::shared_ptr<Reply>> replies;
    for (const char *lines : {"ping\n", "status\n", "stats\n", "currentsong\n"})
        replies.push_back(send(lines));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(replies[0]->result.ok());
    EXPECT_EQ(replies[1]->result.error, MpdErrClosed);
    for (size_t i = 1; i < replies.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(replies[i]->ended);
        EXPECT_FALSE(replies[i]->result.ok());
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].result.error, MpdErrClosed);
    EXPECT_EQ(failures[0].stage, LinkFailure::Exchange);
}

// A resolver that knows only "found.example", as 127.0.0.1.
int oneHostResolver(const char *host, struct in_addr *address)
{
    if (strcmp(host, "found.example") != 0)
        return MpdLookupNotFound;
    inet_pton(AF_INET, "127.0.0.1", address);
    return MpdLookupFound;
}

TEST_F(LinkTest, TheLookupFindsTheHostOrEndsTheAttemptWithItsOwnStage)
{
    const MpdResolver saved = mpdResolver;
    mpdResolver = oneHostResolver;
    server.greet().hold();
    server.start();
    QObject::connect(&link, &Link::failed,
                     [this](const LinkFailure &failure) { failures.push_back(failure); });
    auto early = std::make_shared<Reply>();
    link.open("nowhere.example", server.port(), QString());
    // A request made during the attempt waits for it, and fails with it.
    early = send("ping\n");
    ASSERT_TRUE(runUntil([this] { return !failures.empty(); }));
    EXPECT_EQ(failures[0].stage, LinkFailure::Lookup);
    EXPECT_EQ(failures[0].result.error, MpdErrHostNotFound);
    EXPECT_EQ(failures[0].result.text, "host \"nowhere.example\" not found");
    ASSERT_TRUE(settle());
    EXPECT_EQ(early->result.text, "no connection");

    link.open("found.example", server.port(), QString());
    EXPECT_TRUE(runUntil([this] { return link.isReady(); }));
    mpdResolver = saved;
}

struct WireCase {
    const char *name;
    bool pipelining;
    // The lines on the wire while the first answer is still awaited.
    Lines beforeTheFirstAnswer;
};

TEST_F(LinkTest, TheMainConnectionWritesOneCommandAtATimeTheSideOneAheadOfTheAnswers)
{
    const std::vector<WireCase> cases = {
        {"one at a time", false, {"ping"}},
        {"pipelining", true, {"ping", "stats", "status"}},
    };
    for (const WireCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer peer;
        // The first answer waits until the test has seen what came before it.
        std::atomic<bool> seen{false};
        peer.greet().serve([&seen](const std::string &line) {
            for (int waited = 0; line == "ping" && !seen && waited < 5000; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return std::string("OK\n");
        });
        peer.start();
        Link wire;
        wire.setTimeout(10);
        wire.setPipelining(c.pipelining);
        wire.open("127.0.0.1", peer.port(), QString());
        ASSERT_TRUE(runUntil([&] { return wire.isReady(); }));
        std::vector<std::shared_ptr<Reply>> replies;
        for (const char *lines : {"ping\n", "stats\n", "status\n"})
            replies.push_back(send(wire, lines));
        runUntil([&] { return peer.receivedLines().size() >= c.beforeTheFirstAnswer.size(); });
        // Time enough for a line written too early to arrive.
        runUntil([] { return false; }, 100);
        EXPECT_EQ(peer.receivedLines(), c.beforeTheFirstAnswer);
        seen = true;
        ASSERT_TRUE(runUntil([&] { return wire.isIdle(); }));
        for (const auto &reply : replies)
            EXPECT_TRUE(reply->result.ok());
        EXPECT_EQ(peer.receivedLines(), (Lines{"ping", "stats", "status"}));
    }
}

TEST_F(LinkTest, ARequestMadeByAHandlerGoesAheadOfTheOnesWaiting)
{
    server.greet().serve([](const std::string &) { return std::string("OK\n"); });
    ASSERT_TRUE(openLink());
    auto later = std::make_shared<Reply>();
    link.command("status\n", nullptr, [&](const RequestResult &) {
        // The flow's next step follows its last one before anything else.
        send("currentsong\n");
    });
    later = send("next\n");
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "currentsong", "next"}));
}

TEST_F(LinkTest, ASenderDecidesWhenItsTurnComesAndMayWriteNothing)
{
    server.greet().serve([](const std::string &line) {
        if (line == "status")
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return std::string("OK\n");
    });
    ASSERT_TRUE(openLink());
    int mode = 1;
    auto status = send("status\n");
    RequestResult decided;
    link.request([&](MpdConnection *conn) { mpdSendPauseMode(conn, mode); }, nullptr,
                 [&](const RequestResult &result) { decided = result; });
    // What the sender reads changes after the request was made, before its turn.
    mode = 0;
    RequestResult nothing;
    nothing.error = -1;
    link.request([](MpdConnection *) {}, nullptr,
                 [&](const RequestResult &result) { nothing = result; });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(decided.ok());
    EXPECT_TRUE(nothing.ok());
    EXPECT_EQ(server.receivedLines(), (Lines{"status", "pause \"0\""}));
    EXPECT_TRUE(link.isReady());
}

TEST_F(LinkTest, AnAnswerLeftUnreadRefusesTheNextCommandAndEndsTheLink)
{
    server.greet().serve([](const std::string &) {
        return std::string("state: play\nno colon\nsong: 1\nACK [50@0] {status} late\n");
    });
    ASSERT_TRUE(openLink());
    auto next = std::make_shared<Reply>();
    link.command("status\n", nullptr, [&](const RequestResult &) {
        link.leaveUnread();
        next = send("currentsong\n");
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(next->result.error, MpdErrGeneral);
    EXPECT_EQ(next->result.text, "not done processing current command");
    // The refusal at the end was never read: its numbers are not reported.
    EXPECT_EQ(next->result.errorCode, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].result.text, "not done processing current command");
    EXPECT_EQ(server.receivedLines(), (Lines{"status"}));
}

TEST_F(LinkTest, TheRecordNotesTheCommandsTheServerDoesNotKnowUntilTheNextConnection)
{
    server.setAnswer("frobnicate", "ACK [5@0] {} unknown command \"frobnicate\"\n");
    server.setAnswer("crossfade \"2\"", "ACK [0@0] {crossfade} Not implemented\n");
    server.setAnswer("single \"oneshot\"", "ACK [2@0] {single} incorrect arguments\n");
    server.greet().serveTable();
    ServerRecord record;
    record.begin();
    link.setRecord(&record);
    ASSERT_TRUE(openLink());
    for (const char *lines : {"frobnicate\n", "crossfade \"2\"\n", "single \"oneshot\"\n"})
        send(lines);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(link.knows("frobnicate"));
    EXPECT_FALSE(link.knows("crossfade"));
    // A refusal of the arguments says nothing of the command.
    EXPECT_TRUE(link.knows("single"));
    EXPECT_EQ(record.refusalOf("crossfade").ackMessage(), "Not implemented");
    EXPECT_TRUE(link.isReady());
    const quint64 epoch = record.epoch();
    record.begin();
    EXPECT_TRUE(link.knows("frobnicate"));
    EXPECT_GT(record.epoch(), epoch);
}

TEST_F(LinkTest, AQuietLinkKeepsTheSendersEchoOffStandardOutput)
{
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        FakeServer peer;
        peer.greet().serveTable();
        peer.start();
        Link echoing;
        echoing.setQuiet(quiet);
        echoing.open("127.0.0.1", peer.port(), QString());
        ASSERT_TRUE(runUntil([&] { return echoing.isReady(); }));
        StdoutCapture output;
        output.start();
        echoing.request([](MpdConnection *conn) { mpdSendAdd(conn, "a.ogg"); }, nullptr, nullptr);
        ASSERT_TRUE(runUntil([&] { return echoing.isIdle(); }));
        EXPECT_EQ(output.stop(), quiet ? "" : "add \"a.ogg\"\n\n");
        EXPECT_EQ(peer.receivedLines(), (Lines{"add \"a.ogg\""}));
    }
}

class SessionSideTest : public LinkTest
{
};

TEST_F(SessionSideTest, TheSideConnectionOpensOnItsFirstRequestAndFailsAlone)
{
    server.setAnswer("stats", "songs: 9\nOK\n");
    server.greet().serveTable().serveSideConnections([](const std::string &line) {
        return line == "close" ? FakeServer::closeReply : std::string("songs: 9\nOK\n");
    });
    server.start();
    Session session;
    session.setServer("127.0.0.1", server.port());
    int lost = 0;
    QObject::connect(&session, &Session::sideLost, [&](const LinkFailure &) { ++lost; });
    StdoutCapture output;
    output.start();
    ASSERT_TRUE(session.open());
    EXPECT_EQ(session.attempt(), Session::Attempt::Opening);
    ASSERT_TRUE(runUntil([&] { return session.isReady(); }));
    EXPECT_EQ(session.attempt(), Session::Attempt::Settling);
    session.settle();
    EXPECT_EQ(session.attempt(), Session::Attempt::None);
    EXPECT_EQ(server.sideConnections(), 0);

    auto stats = send(*session.side(), "stats\n");
    auto more = send(*session.side(), "stats\n");
    ASSERT_TRUE(runUntil([&] { return session.isIdle(); }));
    EXPECT_EQ(stats->pairs, (Lines{"songs: 9"}));
    EXPECT_TRUE(more->result.ok());
    EXPECT_EQ(server.sideConnections(), 1);

    auto closing = send(*session.side(), "close\n");
    ASSERT_TRUE(runUntil([&] { return session.isIdle(); }));
    EXPECT_EQ(closing->result.error, MpdErrClosed);
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(session.isReady());
    // Only the main connection's lines reach standard output.
    EXPECT_EQ(output.stopLines(), (Lines{"Trying to connect...", "Connect()"}));
}

} // namespace
