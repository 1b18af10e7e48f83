// The request queue: answers matched to requests strictly in order, a refusal that ends only
// its own request, failures that end every request with one error, the senders captured
// into requests, binary chunks, answers dispatched in budgeted slices, requests chained
// from a handler.
#include "protocol/opening.h"
#include "protocol/queue.h"
#include "tests/support/fakeserver.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

using Events = std::vector<std::string>;

// What one request heard, as lines of text: "pair key=value", "list_OK", "binary <bytes>",
// "line <text>", "malformed <text>", then "done <error> <text>".
struct Recorder {
    // Shared by all recorders of a test, so the list shows the order across requests and not just
    // within one.
    Events *events;
    std::string name;
    // Left empty by most tests. A test that sets it can queue further requests from inside the
    // done call.
    std::function<void(MpdConnection *)> onDone;
    // The connection that the handler's requests are written on.
    MpdConnection **conn = nullptr;

    // The handlers are plain function pointers, so the recorder comes back through `user`. Texts
    // are built from pointer and length, because a binary chunk may contain a NUL.
    static void item(void *user, const MpdItem *item)
    {
        Recorder *self = (Recorder *)user;
        std::string text;
        switch (item->kind) {
        case MpdItemPair:
            text = "pair " + std::string(item->key, item->keyLength) + "=" +
                   std::string(item->value, item->valueLength);
            break;
        case MpdItemListOk:
            text = "list_OK";
            break;
        case MpdItemBinary:
            text = "binary " + std::string(item->data, item->dataLength);
            break;
        case MpdItemNoColon:
            text = "line " + std::string(item->line, item->lineLength);
            break;
        case MpdItemMalformed:
            text = "malformed " + std::string(item->key, item->keyLength);
            break;
        default:
            text = "kind " + std::to_string(item->kind);
        }
        self->events->push_back(self->name + ": " + text);
    }
    static void done(void *user, const MpdAnswer *answer)
    {
        Recorder *self = (Recorder *)user;
        // Success has error 0 and an empty text, so its line ends in a space: "a: done 0 ".
        self->events->push_back(self->name + ": done " + std::to_string(answer->error) + " " +
                                answer->text);
        // Runs after the line above is recorded, so whatever the handler causes is listed behind
        // it. The connection is read through the pointer only now, so it must be open by then.
        if (self->onDone)
            self->onDone(*self->conn);
    }
};

// One table serves every recorder; which one is meant comes from the user pointer given with the
// request.
const MpdRequestHandlers recording = {Recorder::item, Recorder::done, nullptr};

// A queue on a connection to a scripted fake server, and the loop that drives it as an
// event loop would: it waits on the socket for what the queue wants and tells the queue.
class QueueTest : public ::testing::Test
{
protected:
    // The script has to be set before this call, because mpdOpen blocks until the server's
    // greeting has come.
    void open(float timeout = 1.0f)
    {
        server.start();
        conn = mpdOpen("127.0.0.1", server.port(), timeout);
        ASSERT_EQ(conn->error, 0) << conn->errorText;
        queue = mpdQueueNew(conn);
    }
    void TearDown() override
    {
        // The queue goes first, as it works on the connection and holds pointers to the recorders.
        mpdQueueFree(queue);
        mpdClose(conn);
        for (Recorder *r : recorders)
            delete r;
    }

    Recorder *recorder(const std::string &name)
    {
        // The recorder stays alive until TearDown, since the queue keeps only a raw pointer to it.
        // It gets the address of `conn`, not its present value.
        recorders.push_back(new Recorder{&events, name, nullptr, &conn});
        return recorders.back();
    }

    // Returns the queue's verdict, 0 for accepted and -1 for refused. The recorder of a refused
    // command simply stays without events.
    int command(const std::string &name, const std::string &lines, bool binary = false)
    {
        return mpdQueueCommand(queue, lines.c_str(), &recording, recorder(name), binary);
    }

    // Drives the queue until `until` holds; false if it does not within five seconds.
    bool pump(const std::function<bool()> &until, size_t budget = 1 << 20)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the clock, so one that already holds returns true without
        // touching the socket.
        while (!until()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            int wants = mpdQueueWants(queue);
            struct pollfd watched = {conn->socketFd, POLLIN, 0};
            // Asked for only while there is something to write. An idle socket is nearly always
            // writable, and poll would return at once each time round.
            if (wants & MpdWantWrite)
                watched.events |= POLLOUT;
            // The short wait lets the condition and the deadline be checked again; a time-out or
            // an interrupted poll is just another round.
            if (poll(&watched, 1, 10) <= 0)
                continue;
            if (watched.revents & POLLOUT)
                mpdQueueOnWritable(queue);
            // Hang-up and error are reported without being asked for. Both go to the read, which
            // finds the end of the stream or the failure.
            if (watched.revents & (POLLIN | POLLHUP | POLLERR)) {
                slices++;
                // A non-zero result means that the budget ran out with work left. It has to be
                // called again at once, because poll does not report bytes already taken from the
                // socket.
                while (mpdQueueOnReadable(queue, budget))
                    slices++;
            }
        }
        return true;
    }

    // A failed queue has nothing pending either, so a true result alone does not mean success; the
    // events tell.
    bool pumpUntilIdle()
    {
        return pump([this] { return mpdQueuePending(queue) == 0; });
    }

    FakeServer server;
    MpdConnection *conn = nullptr;
    MpdQueue *queue = nullptr;
    Events events;
    std::vector<Recorder *> recorders;
    int slices = 0;
};

// Answers "echo N" with "n: N".
std::string echo(const std::string &line)
{
    // Skips the five characters of "echo ", so "echo 7" is answered with "n: 7" and OK. The line
    // arrives here without its line feed.
    if (line.compare(0, 5, "echo ") == 0)
        return "n: " + line.substr(5) + "\nOK\n";
    if (line == "refuse")
        return "ACK [50@0] {refuse} no such thing\n";
    return "OK\n";
}

TEST_F(QueueTest, AnswersComeInTheOrderOfTheRequests)
{
    server.greet().serve(echo);
    open();
    Events expected;
    // All 200 requests are queued before the first byte is written, so the answers can be matched
    // by their order alone.
    for (int i = 0; i < 200; i++) {
        std::string n = std::to_string(i);
        ASSERT_EQ(command("r" + n, "echo " + n + "\n"), 0);
        expected.push_back("r" + n + ": pair n=" + n);
        expected.push_back("r" + n + ": done 0 ");
    }
    EXPECT_EQ(mpdQueuePending(queue), 200);
    EXPECT_EQ(mpdQueueWants(queue), MpdWantRead | MpdWantWrite);
    // Nothing is written before the socket is said to be writable.
    EXPECT_EQ(server.received(), "");
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(events, expected);
    EXPECT_EQ(mpdQueueWants(queue), MpdWantNothing);
    std::vector<std::string> lines = server.receivedLines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[0], "echo 0");
    EXPECT_EQ(lines[199], "echo 199");
}

TEST_F(QueueTest, AnAckEndsOnlyItsOwnRequest)
{
    server.greet().serve(echo);
    open();
    // One refusal stands between two good requests and one at the end, so both carrying on and
    // finishing after a refusal are covered.
    command("a", "echo 1\n");
    command("b", "refuse\n");
    command("c", "echo 3\n");
    command("d", "refuse\n");
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(events, (Events{"a: pair n=1", "a: done 0 ",
                              "b: done 18 ACK [50@0] {refuse} no such thing", "c: pair n=3",
                              "c: done 0 ", "d: done 18 ACK [50@0] {refuse} no such thing"}));
    EXPECT_FALSE(mpdQueueClosed(queue));
    // The refusal's error is cleared once its request is done; its numbers stay.
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->errorCode, 50);
    EXPECT_EQ(conn->errorAt, 0);
}

TEST_F(QueueTest, ACloseFailsEveryPendingRequestWithOneError)
{
    // The connection closes in place of the answer to b. The answer to a was complete by then, so
    // a still ends with 0.
    server.greet().serve([](const std::string &line) {
        return line == "close" ? FakeServer::closeReply : echo(line);
    });
    open();
    command("a", "echo 1\n");
    command("b", "close\n");
    command("c", "echo 3\n");
    command("d", "echo 4\n");
    ASSERT_TRUE(pump([this] { return mpdQueueClosed(queue); }));
    EXPECT_EQ(events, (Events{"a: pair n=1", "a: done 0 ", "b: done 17 connection closed",
                              "c: done 17 connection closed", "d: done 17 connection closed"}));
    EXPECT_EQ(mpdQueuePending(queue), 0);
    EXPECT_EQ(mpdQueueWants(queue), MpdWantNothing);
    EXPECT_EQ(conn->error, 17);
    // Later requests are refused at once, as the blocking path refuses every command then.
    EXPECT_EQ(command("e", "echo 5\n"), -1);
    // The refusal puts its own error 1 in place of the 17, but its text quotes the first cause.
    // The blocking sender below gives the same words.
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "connection unusable after \"connection closed\"");
    mpdSendStatus(conn);
    EXPECT_STREQ(conn->errorText, "connection unusable after \"connection closed\"");
    // A refused request gets no done call; its return value is the only notice.
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(QueueTest, ATimeOutFailsEveryPendingRequest)
{
    server.greet().expect("status\n").hold();
    open();
    command("a", "status\n");
    command("b", "currentsong\n");
    // Wanting only to read means that both lines are written and an answer is awaited. A time-out
    // before that would be a failed write, with another text.
    ASSERT_TRUE(pump([this] { return mpdQueueWants(queue) == MpdWantRead; }));
    mpdQueueTimeout(queue);
    EXPECT_EQ(events, (Events{"a: done 10 connection timeout", "b: done 10 connection timeout"}));
    EXPECT_TRUE(mpdQueueClosed(queue));
    EXPECT_EQ(conn->error, 10);
    EXPECT_EQ(conn->systemError, 0);
    EXPECT_STREQ(conn->outOfStep, "connection timeout");
}

TEST_F(QueueTest, ATimeOutWithNothingPendingDoesNothing)
{
    server.greet().hold();
    open();
    mpdQueueTimeout(queue);
    EXPECT_FALSE(mpdQueueClosed(queue));
    // The time-out left the queue open, so it still accepts a request.
    EXPECT_EQ(command("a", "status\n"), 0);
}

TEST_F(QueueTest, ALineBeyondTheBlockingBufferIsAnOverrun)
{
    // "k: " and the x's together exceed the buffer. The pair before them is still handed out, but
    // the queue closes and takes b with it.
    server.greet().answer("status\n", "a: b\nk: " + std::string(MpdBufferSize, 'x') + "\nOK\n");
    server.hold();
    open();
    command("a", "status\n");
    command("b", "ping\n");
    ASSERT_TRUE(pump([this] { return mpdQueueClosed(queue); }));
    EXPECT_EQ(events,
              (Events{"a: pair a=b", "a: done 19 buffer overrun", "b: done 19 buffer overrun"}));
}

// Where long lines are skipped (the side connection), such a line fails only its own answer,
// however its bytes arrive, and the pairs around it and the next request are read as usual.
TEST_F(QueueTest, ASkippedLongLineFailsOnlyItsOwnAnswer)
{
    const std::string name(60000, 'x');
    server.greet()
        .answer("listplaylists\n", "playlist: a\nplaylist: " + name + "\nplaylist: b\nOK\n")
        .answer("ping\n", "OK\n")
        .hold();
    open();
    // With this set, the queue reads on past the long line to the OK, so it knows where the next
    // answer begins.
    mpdQueueSkipLongLines(queue, true);
    command("a", "listplaylists\n");
    command("b", "ping\n");
    ASSERT_TRUE(pumpUntilIdle());
    // The error is held back until the answer ends: the pair after the long line is delivered
    // first, and then done reports 19.
    EXPECT_EQ(events, (Events{"a: pair playlist=a", "a: pair playlist=b",
                              "a: done 19 a line of the answer is longer than " +
                                  std::to_string(MpdBufferSize - 1) + " bytes",
                              "b: done 0 "}));
    EXPECT_FALSE(mpdQueueClosed(queue));
}

TEST_F(QueueTest, ParseErrorsAndMissingSeparatorsEndTheAnswerAsDrainingWould)
{
    // A malformed line is reported and remembered, and b: 2 is still delivered before the error.
    // The list has two commands but one list_OK, so one is missing. stats is no list, so its
    // list_OK is one too many. The last request shows that the stream stayed in step.
    server.greet()
        .answer("status\n", "a: 1\nbad:x\nb: 2\nOK\n")
        .answer("command_list_ok_begin\nplay\nnext\ncommand_list_end\n", "list_OK\nOK\n")
        .answer("stats\n", "list_OK\nOK\n")
        .answer("ping\n", "OK\n")
        .hold();
    open();
    command("a", "status\n");
    command("b", "command_list_ok_begin\nplay\nnext\ncommand_list_end\n");
    command("c", "stats\n");
    command("d", "ping\n");
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(events, (Events{"a: pair a=1", "a: malformed bad", "a: pair b=2",
                              "a: done 1 error parsing: bad:x", "b: list_OK",
                              "b: done 1 expected more list_OK's", "c: list_OK",
                              "c: done 1 got an unexpected list_OK", "d: done 0 "}));
    EXPECT_FALSE(mpdQueueClosed(queue));
}

TEST_F(QueueTest, CapturesTheSendersLinesAsOneRequest)
{
    server.greet()
        .answer("play \"3\"\n", "OK\n")
        .answer("command_list_ok_begin\nadd \"a.ogg\"\nadd \"b \\\"c\\\".ogg\"\ncommand_list_end\n",
                "list_OK\nlist_OK\nOK\n")
        .hold();
    open();
    // Between begin and end, the senders write into the request instead of the socket. The end
    // queues what was collected and takes the capture off the connection.
    mpdQueueBegin(queue, &recording, recorder("play"), false);
    mpdSendPlayPos(conn, 3);
    EXPECT_EQ(mpdQueueEnd(queue), 0);
    EXPECT_EQ(conn->capture, nullptr);

    // Started after the play request, so the expected output holds only the two adds. Each echo is
    // the line with its own line feed and one more.
    testing::internal::CaptureStdout();
    mpdQueueBegin(queue, &recording, recorder("adds"), false);
    mpdBeginCommandListOk(conn);
    mpdSendAdd(conn, "a.ogg");
    mpdSendAdd(conn, "b \"c\".ogg");
    mpdEndCommandList(conn);
    EXPECT_EQ(mpdQueueEnd(queue), 0) << conn->errorText;
    // The senders echo as they always do.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "add \"a.ogg\"\n\nadd \"b \\\"c\\\".ogg\"\n\n");
    EXPECT_EQ(conn->listMode, 0);
    // Captured commands leave the connection looking idle, although two requests are waiting in
    // the queue.
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(mpdQueuePending(queue), 2);

    ASSERT_TRUE(pumpUntilIdle());
    // The list has two adds, hence two list_OK items before its done. A plain command has none.
    EXPECT_EQ(events, (Events{"play: done 0 ", "adds: list_OK", "adds: list_OK", "adds: done 0 "}));
    server.waitFinished(500);
    // The message is evaluated only when the check fails, so the first error is not read from an
    // empty list.
    EXPECT_TRUE(server.errors().empty()) << server.errors()[0];
}

TEST_F(QueueTest, RefusesACaptureThatFailedOrIsNotOneCommand)
{
    server.greet().hold();
    open();
    struct Case {
        const char *name;
        std::function<void(MpdConnection *)> send;
        const char *text;
    };
    // Each row breaks the rule of one command or one complete list in its own way. In the line
    // feed row a valid play follows the failed add, and the request is still refused with the
    // add's error.
    const Case cases[] = {
        {"nothing", [](MpdConnection *) {}, "no command to send"},
        {"line feed in an argument",
         [](MpdConnection *c) {
             mpdSendAdd(c, "a\nclear");
             mpdSendPlay(c);
         },
         "argument contains a line feed"},
        {"two commands",
         [](MpdConnection *c) {
             mpdSendPlay(c);
             mpdSendStop(c);
         },
         "one command or one command list per request"},
        {"list not ended",
         [](MpdConnection *c) {
             mpdBeginCommandList(c);
             mpdSendPlay(c);
         },
         "one command or one command list per request"},
        {"list begun twice",
         [](MpdConnection *c) {
             mpdBeginCommandList(c);
             mpdBeginCommandListOk(c);
         },
         "already in command list mode"},
    };
    // The rows share one queue and connection, so each also shows that the refusal before it left
    // no list mode or half a request behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mpdQueueBegin(queue, &recording, recorder(c.name), false);
        c.send(conn);
        EXPECT_EQ(mpdQueueEnd(queue), -1);
        EXPECT_EQ(conn->error, 1);
        EXPECT_STREQ(conn->errorText, c.text);
        EXPECT_EQ(conn->listMode, 0);
        EXPECT_EQ(mpdQueuePending(queue), 0);
    }
    EXPECT_EQ(mpdQueueWants(queue), MpdWantNothing);
    // Literal lines are held to the same rule.
    EXPECT_EQ(command("x", "play\nstop\n"), -1);
    EXPECT_EQ(command("y", "play"), -1);
    EXPECT_STREQ(conn->errorText, "command line without a line feed");
    // None of the refused requests had its done handler called.
    EXPECT_TRUE(events.empty());
}

TEST_F(QueueTest, BinaryChunksComeWholeInTheirOwnRequestsOnly)
{
    // The 20 bytes contain lines that look like the end of an answer and also a NUL, so only
    // counting keeps the chunk whole. The explicit length is needed for the same NUL.
    const std::string chunk = std::string("\x89PNG\nOK\nlist_OK\n\0end", 20);
    server.greet()
        .answer("albumart \"a.ogg\" \"0\"\n", "size: 20\nbinary: 20\n" + chunk + "\nOK\n")
        .answer("echo binary\n", "binary: 2\nOK\n")
        .hold();
    open();
    command("cover", "albumart \"a.ogg\" \"0\"\n", true);
    // Queued without the binary flag, so "binary: 2" is an ordinary pair and the OK after it is
    // not swallowed as data.
    command("text", "echo binary\n");
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(events, (Events{"cover: pair size=20", "cover: binary " + chunk, "cover: done 0 ",
                              "text: pair binary=2", "text: done 0 "}));
}

TEST_F(QueueTest, ALongAnswerIsDispatchedInSlices)
{
    std::string answer;
    for (int i = 0; i < 40000; i++)
        answer += "file: song" + std::to_string(i) + ".ogg\n";
    answer += "OK\n";
    server.greet().answer("playlistinfo \"-1\"\n", answer).hold();
    open();
    size_t items = 0;
    struct Slice {
        size_t *items;
        // Only counts; the done handler is left null, so the loop below learns of the end from the
        // number of pending requests.
        static void item(void *user, const MpdItem *) { (*((Slice *)user)->items)++; }
    } slice{&items};
    const MpdRequestHandlers counting = {Slice::item, nullptr, nullptr};
    mpdQueueCommand(queue, "playlistinfo \"-1\"\n", &counting, &slice, false);
    const size_t budget = 16384;
    // Each call of mpdQueueOnReadable hands out about one budget's worth of items.
    size_t largest = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int calls = 0;
    // Written out instead of using pump, because the number of items has to be measured around
    // each single call.
    while (mpdQueuePending(queue) > 0 && std::chrono::steady_clock::now() < deadline) {
        if (mpdQueueWants(queue) & MpdWantWrite)
            mpdQueueOnWritable(queue);
        struct pollfd watched = {conn->socketFd, POLLIN, 0};
        poll(&watched, 1, 10);
        size_t before = items;
        bool more;
        do {
            before = items;
            more = mpdQueueOnReadable(queue, budget);
            calls++;
            largest = std::max(largest, items - before);
        } while (more);
    }
    EXPECT_EQ(items, 40000u);
    EXPECT_EQ(mpdQueuePending(queue), 0);
    // A line of this answer takes at least 15 bytes.
    EXPECT_LE(largest, budget / 15 + 1);
    // The answer has 788893 bytes, so at least 48 calls are needed; fewer would mean that the
    // budget was not kept.
    EXPECT_GE(calls, (int)(answer.size() / budget));
}

TEST_F(QueueTest, ADoneHandlerChainsTheNextRequest)
{
    server.greet().serve(echo);
    open();
    Recorder *first = recorder("first");
    Recorder *second = recorder("second");
    // `second` is created beforehand because the handler runs later, from inside the queue, and
    // needs a recorder that outlives this call.
    first->onDone = [this, second](MpdConnection *c) {
        // A sender captured from inside the handler; it goes behind what is queued.
        mpdQueueBegin(queue, &recording, second, false);
        mpdSendCommand(c, "echo 2\n");
        EXPECT_EQ(mpdQueueEnd(queue), 0);
    };
    mpdQueueCommand(queue, "echo 1\n", &recording, first, false);
    command("third", "echo 3\n");
    ASSERT_TRUE(pumpUntilIdle());
    // second comes after third: third was already queued when first's handler ran, and a chained
    // request joins at the end.
    EXPECT_EQ(events, (Events{"first: pair n=1", "first: done 0 ", "third: pair n=3",
                              "third: done 0 ", "second: pair n=2", "second: done 0 "}));
    EXPECT_EQ(server.receivedLines(), (std::vector<std::string>{"echo 1", "echo 3", "echo 2"}));
}

TEST_F(QueueTest, RequestsQueuedWhileFailingAreRefused)
{
    server.greet().expect("status\n").hold();
    open();
    Recorder *a = recorder("a");
    // Starts at 0, so the -1 checked below shows both that the handler ran and that its request
    // was refused.
    int chained = 0;
    a->onDone = [this, &chained](MpdConnection *) { chained = command("late", "ping\n"); };
    mpdQueueCommand(queue, "status\n", &recording, a, false);
    command("b", "stats\n");
    ASSERT_TRUE(pump([this] { return mpdQueueWants(queue) == MpdWantRead; }));
    // a's handler runs in the middle of this call, with b still waiting to be failed. The late
    // request must not slip in and is not reported.
    mpdQueueTimeout(queue);
    EXPECT_EQ(chained, -1);
    EXPECT_EQ(events, (Events{"a: done 10 connection timeout", "b: done 10 connection timeout"}));
    // The cause stays on the connection.
    EXPECT_EQ(conn->error, 10);
    EXPECT_STREQ(conn->errorText, "connection timeout");
}

// The queue on one end of a socket pair, for failures that a real server cannot be made to
// show at a given moment.
class PairQueueTest : public ::testing::Test
{
protected:
    // The queue gets ends[0], and the test plays the server on ends[1]. No greeting is exchanged,
    // so the record is filled in by hand.
    void SetUp() override
    {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        // The queue must get control back when the socket's buffers are full; on a blocking socket
        // the large write below would hang.
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        conn = mpdCreateConnection(1.0f);
        conn->socketFd = ends[0];
        // A new record starts at 0 here. Setting 1 stands for the greeting already received, so
        // that commands are accepted.
        conn->responseDone = 1;
        queue = mpdQueueNew(conn);
    }
    void TearDown() override
    {
        mpdQueueFree(queue);
        mpdClose(conn);
        // A test that closed the peer itself sets this to -1, so the descriptor is not closed
        // twice.
        if (ends[1] >= 0)
            close(ends[1]);
        for (Recorder *r : recorders)
            delete r;
    }
    Recorder *recorder(const std::string &name)
    {
        recorders.push_back(new Recorder{&events, name, nullptr, &conn});
        return recorders.back();
    }
    void command(const std::string &name, const std::string &lines)
    {
        ASSERT_EQ(mpdQueueCommand(queue, lines.c_str(), &recording, recorder(name), false), 0);
    }
    void peerSends(const std::string &bytes)
    {
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }

    int ends[2] = {-1, -1};
    MpdConnection *conn = nullptr;
    MpdQueue *queue = nullptr;
    Events events;
    std::vector<Recorder *> recorders;
};

TEST_F(PairQueueTest, AFailedSendFailsEveryRequestWithTheBlockingText)
{
    // The error text quotes this line with the password replaced by ***, so the secret does not
    // reach the handlers.
    command("a", "password \"s3cret\"\n");
    command("b", "status\n");
    // Closed before anything is written, so the first write fails with EPIPE. b gets the same
    // text, although it names a's line.
    close(ends[1]);
    ends[1] = -1;
    mpdQueueOnWritable(queue);
    EXPECT_EQ(events, (Events{"a: done 16 problems giving command \"password \"***\"\n\"",
                              "b: done 16 problems giving command \"password \"***\"\n\""}));
    EXPECT_EQ(conn->systemError, EPIPE);
    EXPECT_STREQ(conn->outOfStep, "problems giving command");
}

TEST_F(PairQueueTest, AWriteThatRunsOutOfTimeNamesItsLine)
{
    // The peer reads nothing: the socket's buffers fill and the rest waits.
    command("a", "status\n");
    // 4194304 letters are more than the socket's buffers take, so status is written whole and the
    // queue stops inside this line.
    command("b", "add \"" + std::string(4 << 20, 'a') + "\"\n");
    command("c", "stats\n");
    mpdQueueOnWritable(queue);
    ASSERT_EQ(mpdQueueWants(queue) & MpdWantWrite, MpdWantWrite);
    testing::internal::CaptureStderr();
    mpdQueueTimeout(queue);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(strerror(ETIMEDOUT)) + "\n");
    // The text is cut at 999 characters: 30 for the words and the start of the command, then 969
    // letters.
    std::string text = ("timeout sending command \"add \"" + std::string(999, 'a')).substr(0, 999);
    // All three requests get the text of the line that was stuck, even a, whose own line had been
    // sent.
    EXPECT_EQ(events, (Events{"a: done 10 " + text, "b: done 10 " + text, "c: done 10 " + text}));
    EXPECT_STREQ(conn->outOfStep, "timeout sending command");
}

TEST_F(PairQueueTest, ReadFailuresAndUnaskedBytesCloseTheQueue)
{
    // `bytes` is what the peer sends, `closes` whether it hangs up afterwards, and `request`
    // whether a command is waiting for an answer.
    struct Case {
        const char *name;
        std::string bytes;
        bool closes;
        bool request;
        Events events;
        int error;
        const char *text;
    };
    const Case cases[] = {
        {"closed while idle", "", true, false, {}, 17, "connection closed"},
        {"closed mid-answer",
         "volume: 5\n",
         true,
         true,
         {"a: pair volume=5", "a: done 17 connection closed"},
         17,
         "connection closed"},
        {"bytes nobody asked for",
         "volume: 5\nOK\n",
         false,
         false,
         {},
         1,
         "got an unexpected answer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A failed queue stays closed, so each case builds a new pair, connection and queue, after
        // the old queue and then its connection are gone.
        mpdQueueFree(queue);
        mpdClose(conn);
        close(ends[1]);
        SetUp();
        if (c.request)
            command("a", "status\n");
        mpdQueueOnWritable(queue);
        peerSends(c.bytes);
        if (c.closes) {
            close(ends[1]);
            ends[1] = -1;
        }
        // At most 100 rounds of 10 ms, so a queue that never closes fails the check below after
        // about a second.
        for (int i = 0; i < 100 && !mpdQueueClosed(queue); i++) {
            struct pollfd watched = {ends[0], POLLIN, 0};
            poll(&watched, 1, 10);
            mpdQueueOnReadable(queue, 1 << 20);
        }
        EXPECT_TRUE(mpdQueueClosed(queue));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(conn->error, c.error);
        EXPECT_STREQ(conn->errorText, c.text);
    }
}

TEST_F(PairQueueTest, FreeingWithAnswersOutstandingLeavesTheConnectionOutOfStep)
{
    command("a", "status\n");
    mpdQueueOnWritable(queue);
    // The answer to status is still to come. A later command would take it for its own, so the
    // connection is marked unusable; the done handler is not called.
    mpdQueueFree(queue);
    // Keeps TearDown from freeing the same queue again.
    queue = nullptr;
    EXPECT_TRUE(events.empty());
    mpdSendStatus(conn);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "connection unusable after \"request queue freed\"");
}

TEST_F(PairQueueTest, BytesReceivedBeforeTheQueueBeginTheFirstAnswer)
{
    // What the greeting's receive brought after the greeting, or a blocking read left.
    mpdQueueFree(queue);
    strcpy(conn->readBuffer, "a: b\nvolume: 5\n");
    // The first five bytes, "a: b" and its line feed, count as already read. Only the ten bytes of
    // the volume line are left.
    conn->bufferStart = 5;
    conn->bufferFill = (int)strlen(conn->readBuffer);
    queue = mpdQueueNew(conn);
    // The new queue has taken the unread bytes over, so the connection's own buffer counts as
    // empty.
    EXPECT_EQ(conn->bufferStart, conn->bufferFill);
    command("a", "status\n");
    mpdQueueOnWritable(queue);
    // The peer sends only the OK, so the volume pair in the events can come only from the bytes
    // left earlier.
    peerSends("OK\n");
    for (int i = 0; i < 100 && mpdQueuePending(queue) > 0; i++) {
        struct pollfd watched = {ends[0], POLLIN, 0};
        poll(&watched, 1, 10);
        mpdQueueOnReadable(queue, 1 << 20);
    }
    EXPECT_EQ(events, (Events{"a: pair volume=5", "a: done 0 "}));
}

TEST_F(PairQueueTest, AnAckInACommandListNamesItsCommand)
{
    command("a", "command_list_ok_begin\nplay\nnext\ncommand_list_end\n");
    mpdQueueOnWritable(queue);
    // The index after the @ counts from 0, so 1 names the second command, next. The refusal ends
    // the whole list, and the missing list_OK is not reported as well.
    peerSends("list_OK\nACK [50@1] {next} nope\n");
    for (int i = 0; i < 100 && mpdQueuePending(queue) > 0; i++) {
        struct pollfd watched = {ends[0], POLLIN, 0};
        poll(&watched, 1, 10);
        mpdQueueOnReadable(queue, 1 << 20);
    }
    EXPECT_EQ(events, (Events{"a: list_OK", "a: done 18 ACK [50@1] {next} nope"}));
    EXPECT_EQ(conn->errorCode, 50);
    EXPECT_EQ(conn->errorAt, 1);
}

} // namespace

TEST_F(PairQueueTest, TheEndOfTheStreamAfterTheLastAnswerIsMetByTheNextRequest)
{
    // A server that answers and then closes: the answer ends well, and only the next
    // command meets the closed stream, as a blocking exchange would.
    command("a", "status\n");
    mpdQueueOnWritable(queue);
    peerSends("volume: 5\nOK\n");
    close(ends[1]);
    ends[1] = -1;
    // Stops at the first event. Another read with nothing pending would meet the end of the stream
    // and close the queue before b is queued.
    for (int i = 0; i < 100 && events.empty(); i++) {
        struct pollfd watched = {ends[0], POLLIN, 0};
        poll(&watched, 1, 10);
        mpdQueueOnReadable(queue, 1 << 20);
    }
    EXPECT_EQ(events, (Events{"a: pair volume=5", "a: done 0 "}));
    EXPECT_FALSE(mpdQueueClosed(queue));

    // Accepted, because the queue has not yet noticed that the peer is gone.
    command("b", "currentsong\n");
    mpdQueueOnWritable(queue);
    for (int i = 0; i < 100 && !mpdQueueClosed(queue); i++) {
        struct pollfd watched = {ends[0], POLLIN, 0};
        poll(&watched, 1, 10);
        mpdQueueOnReadable(queue, 1 << 20);
    }
    // A Unix socket pair refuses the write to a closed peer at once, as a blocking send
    // would; what matters is that the failure is the next command's own.
    EXPECT_EQ(events.back(), "b: done 16 problems giving command \"currentsong\n\"");
}
