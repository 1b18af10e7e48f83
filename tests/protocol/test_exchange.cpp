// Writing commands and reading answers: line splitting, ACK lines, failures, command lists.
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Starts the scripted server and opens a ready connection to it.
MpdConnection *openTo(FakeServer &server, float timeout = 1.0f)
{
    // The server has to be listening before mpdOpen connects to its port.
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), timeout);
    // ASSERT macros need a function returning void, so this check cannot stop the test. The
    // connection is returned even after a failed open, and the caller has to pass it to mpdClose.
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    return conn;
}

// Gives a marker when there is no pair, so a test can compare the key without first checking
// currentPair for null.
std::string key(const MpdConnection *conn)
{
    return conn->currentPair ? conn->currentPair->key : "(none)";
}

std::string value(const MpdConnection *conn)
{
    return conn->currentPair ? conn->currentPair->value : "(none)";
}

TEST(QuoteArg, PutsABackslashBeforeBackslashesAndQuotes)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // The function escapes but does not add the surrounding quotes. The five characters a"b\c
    // become the seven a\"b\\c, and bytes outside ASCII pass unchanged.
    const Case cases[] = {{"", ""},
                          {"plain text", "plain text"},
                          {"a\"b\\c", "a\\\"b\\\\c"},
                          {"\"\"", "\\\"\\\""},
                          {"\\", "\\\\"},
                          {"trailing\\", "trailing\\\\"},
                          {"Sigur R\xc3\xb3s", "Sigur R\xc3\xb3s"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        char *quoted = mpdQuoteArg(c.in);
        EXPECT_STREQ(quoted, c.out);
        // The result is newly allocated even when nothing had to be escaped, and the caller frees
        // it.
        free(quoted);
    }
}

// One answer line with the pair or error it must give. A null key also covers lines that are
// passed over without an error, so `error` has to be read together with it.
struct LineCase {
    const char *line;
    const char *key; // null: no pair
    const char *value;
    int error;
    const char *errorText;
};

class LineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineTest, SplitsTheLineAtItsFirstColon)
{
    const LineCase &c = GetParam();
    FakeServer server;
    server.greet().answer("status\n", std::string(c.line) + "\nOK\n").hold();
    MpdConnection *conn = openTo(server);
    // The newline is part of the command text; the caller supplies it.
    mpdSendCommand(conn, "status\n");
    mpdReadElement(conn);
    if (c.key) {
        EXPECT_EQ(key(conn), c.key);
        EXPECT_EQ(value(conn), c.value);
    } else {
        EXPECT_EQ(conn->currentPair, nullptr);
    }
    EXPECT_EQ(conn->error, c.error);
    EXPECT_STREQ(conn->errorText, c.errorText);
    // The line is consumed either way and the answer goes on to its end.
    EXPECT_EQ(conn->responseDone, 0);
    mpdReadElement(conn);
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, c.error) << "a read does not clear an earlier error";
    mpdClose(conn);
}

// The first colon decides, and a space has to follow it. "a:b: c" is an error because its first
// colon is followed by "b", even though ": " comes later. A line without a colon gives neither
// pair nor error, and "OKAY" shows that starting with OK is not enough to end an answer.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{"time: 12:345", "time", "12:345", 0, ""},
                      LineCase{"Title: a: b", "Title", "a: b", 0, ""},
                      LineCase{"volume: ", "volume", "", 0, ""},
                      LineCase{"file:  two spaces", "file", " two spaces", 0, ""},
                      LineCase{": no key", "", "no key", 0, ""},
                      LineCase{"volume:", nullptr, nullptr, 1, "error parsing: volume:"},
                      LineCase{"volume:5", nullptr, nullptr, 1, "error parsing: volume:5"},
                      LineCase{"a:b: c", nullptr, nullptr, 1, "error parsing: a:b: c"},
                      LineCase{"OK MPD 0.13.0", nullptr, nullptr, 0, ""},
                      LineCase{"", nullptr, nullptr, 0, ""},
                      LineCase{"OKAY", nullptr, nullptr, 0, ""}));

// errorCode is the number after "[" and errorAt the one after "@" in the ACK line. Either is -1
// when it cannot be read from the line.
struct AckCase {
    std::string line;
    int errorCode;
    int errorAt;
};

class AckTest : public ::testing::TestWithParam<AckCase>
{
};

TEST_P(AckTest, EndsTheAnswerWithTheLineAsError)
{
    const AckCase &c = GetParam();
    FakeServer server;
    server.greet().answer("play\n", c.line + "\n").answer("ping\n", "OK\n").hold();
    MpdConnection *conn = openTo(server);
    // Values of an earlier ACK line must not survive into this one.
    conn->errorCode = 77;
    conn->errorAt = 77;
    mpdSendCommand(conn, "play\n");
    mpdReadElement(conn);
    // Written as a number, so that a change in the value of MpdErrAck would be noticed here.
    EXPECT_EQ(conn->error, 18);
    // The error text holds at most 999 characters and its terminator. The longest case has 10
    // characters of prefix and 1500 times "m", so the prefix and 989 of the "m" remain.
    EXPECT_EQ(std::string(conn->errorText), c.line.substr(0, 999));
    EXPECT_EQ(conn->errorCode, c.errorCode);
    EXPECT_EQ(conn->errorAt, c.errorAt);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->listOkSeen, 0);
    EXPECT_EQ(conn->currentPair, nullptr);

    // The answer is complete: the next command may follow and clears the error.
    mpdSendCommand(conn, "ping\n");
    EXPECT_EQ(conn->error, 0);
    mpdReadElement(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0);
    mpdClose(conn);
}

// The code is accepted once "@" follows it, so "[2@4 {x}" still gives 2, but the index also needs
// its closing bracket and becomes -1. "[50]" has no "@" and loses both. "ACKNOWLEDGED" shows that
// the first three letters are enough to make a line an error.
INSTANTIATE_TEST_SUITE_P(
    Forms, AckTest,
    ::testing::Values(AckCase{"ACK [50@0] {play} song doesn't exist: \"7\"", 50, 0},
                      AckCase{"ACK [2@3] {add} wrong number of arguments", 2, 3},
                      AckCase{"ACK [50] {play} no index", -1, -1},
                      AckCase{"ACK [2@x] {x} broken index", 2, -1},
                      AckCase{"ACK [2@4 {x} unclosed", 2, -1},
                      AckCase{"ACK no brackets at all", -1, -1},
                      AckCase{"ACKNOWLEDGED: yes", -1, -1},
                      AckCase{"ACK [5@1] " + std::string(1500, 'm'), 5, 1}));

TEST(ReadElement, JoinsALineSplitOverReceives)
{
    FakeServer server;
    server.greet().expect("currentsong\n");
    // Lines arrive in parts, and even the two bytes of "ó" may be divided between two receives.
    // The reader has to keep an unfinished line in the buffer until its newline comes.
    server.sendInPieces("file: music/a.ogg\nTitle: Hoppípolla\nOK\n", 3, 10).hold();
    MpdConnection *conn = openTo(server);
    mpdSendCommand(conn, "currentsong\n");
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "file");
    EXPECT_EQ(value(conn), "music/a.ogg");
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "Title");
    EXPECT_EQ(value(conn), "Hoppípolla");
    mpdReadElement(conn);
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
}

TEST(ReadElement, CompactsAFullBufferToFitALongLine)
{
    // The second line fits the buffer only once the consumed first line is dropped.
    std::string longValue(MpdBufferSize - 7, 'v');
    FakeServer server;
    // The first line takes 5 bytes and the second MpdBufferSize - 3, counting "k: " and the
    // newline. Together that is 2 more than the buffer holds, so the second line cannot be
    // completed while the first still occupies the start.
    server.greet().answer("status\n", "a: b\nk: " + longValue + "\nOK\n").hold();
    MpdConnection *conn = openTo(server);
    mpdSendCommand(conn, "status\n");
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "a");
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "k");
    EXPECT_EQ(value(conn), longValue);
    mpdReadElement(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    // bufferStart marks the first unread byte and bufferFill the end of the received ones. The
    // order start, fill, size has to hold after every read.
    EXPECT_LE(conn->bufferStart, conn->bufferFill);
    EXPECT_LE(conn->bufferFill, MpdBufferSize);
    mpdClose(conn);
}

// Every failure that ends an answer leaves it complete, with its error and no pair.
TEST(ReadElement, FailuresEndTheAnswer)
{
    struct Case {
        const char *name;
        // The script is a function because each case sets up a fresh server of its own inside the
        // loop.
        std::function<void(FakeServer &)> script;
        float timeout;
        const char *firstKey; // the pair read before the failure, or null
        int error;
        const char *text;
        bool fillsBuffer; // the failure is one line filling the whole buffer
    };
    const Case cases[] = {
        {"line longer than the buffer",
         [](FakeServer &s) {
             // No newline is sent, so the reader cannot find the end of a line in a full buffer.
             s.greet().answer("status\n", std::string(MpdBufferSize + 10, 'x')).hold();
         },
         1.0f, nullptr, 19, "buffer overrun", true},
        {"line longer than the buffer after a pair",
         [](FakeServer &s) {
             // Once the pair has been consumed and its space reclaimed, the remaining bytes fill
             // the buffer exactly. This shows that the overrun is reported only when compacting
             // cannot help.
             s.greet().answer("status\n", "a: b\n" + std::string(MpdBufferSize, 'x')).hold();
         },
         1.0f, "a", 19, "buffer overrun", true},
        {"silent server", [](FakeServer &s) { s.greet().expect("status\n").hold(); }, 0.2f, nullptr,
         10, "connection timeout", false},
        {"closed connection",
         [](FakeServer &s) { s.greet().answer("status\n", "volume: 5\n").closeConnection(); }, 1.0f,
         "volume", 17, "connection closed", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        c.script(server);
        MpdConnection *conn = openTo(server, c.timeout);
        mpdSendCommand(conn, "status\n");
        mpdReadElement(conn);
        if (c.firstKey != nullptr) {
            EXPECT_EQ(key(conn), c.firstKey);
            mpdReadElement(conn);
        }
        // The pair read before the failure must be gone, or a caller looping on currentPair would
        // handle it a second time.
        EXPECT_EQ(conn->currentPair, nullptr);
        EXPECT_EQ(conn->error, c.error);
        EXPECT_STREQ(conn->errorText, c.text);
        EXPECT_EQ(conn->responseDone, 1);
        EXPECT_EQ(conn->listOkSeen, 0);
        if (c.fillsBuffer) {
            EXPECT_EQ(conn->bufferFill, MpdBufferSize);
            // readBuffer has one byte more than MpdBufferSize, so even a completely full buffer is
            // still a terminated string.
            EXPECT_EQ(conn->readBuffer[MpdBufferSize], '\0');
        }
        mpdClose(conn);
    }
}

TEST(ReadElement, LineWithoutColonLeavesTheAnswerOpen)
{
    // A reader that stops at the first null pair leaves the rest unread: the next command
    // is refused until the answer is drained.
    FakeServer server;
    // The first line has no colon and yields a null pair without an error. A null pair alone thus
    // does not mean that the answer is over; responseDone does.
    server.greet().answer("status\n", "OK MPD 0.13.0\nvolume: 5\nOK\n").answer("ping\n", "OK\n");
    server.hold();
    MpdConnection *conn = openTo(server);
    mpdSendCommand(conn, "status\n");
    mpdReadElement(conn);
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->responseDone, 0);
    mpdSendCommand(conn, "ping\n");
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "not done processing current command");
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->responseDone, 1);
    mpdSendCommand(conn, "ping\n");
    EXPECT_EQ(conn->error, 0);
    mpdReadElement(conn);
    EXPECT_EQ(conn->responseDone, 1);
    // "ping" appears once although it was sent twice, so the refused attempt wrote nothing.
    EXPECT_EQ(server.receivedLines(), (std::vector<std::string>{"status", "ping"}));
    mpdClose(conn);
}

TEST(Refusal, CommandWhileAnAnswerIsOutstandingWritesNothing)
{
    FakeServer server;
    // The status command gets no answer, which keeps the exchange open for the second command to
    // run into.
    server.greet().expect("status\n").hold();
    MpdConnection *conn = openTo(server);
    mpdSendCommand(conn, "status\n");
    EXPECT_EQ(conn->error, 0);
    mpdSendCommand(conn, "stats\n");
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "not done processing current command");
    EXPECT_EQ(conn->responseDone, 0);
    mpdClose(conn);
    // The received text is compared after the server has finished, so a "stats" line that was
    // wrongly written would be included.
    server.waitFinished(2000);
    EXPECT_EQ(server.received(), "status\n");
}

TEST(Refusal, ReadOnAReadyConnection)
{
    FakeServer server;
    server.greet().hold();
    MpdConnection *conn = openTo(server);
    // A pair is planted by hand and now belongs to the connection. The refused read has to drop it
    // as well, or a caller that checks only currentPair would take it for fresh data.
    conn->currentPair = mpdCreatePair("stale", "pair");
    mpdReadElement(conn);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "already done processing current command");
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->responseDone, 1);
    mpdClose(conn);
}

TEST(Drain, ReadsOnPastParseErrorsToTheEnd)
{
    FakeServer server;
    // "bad:x" sets a parse error and reading goes on. The list_OK, which no ok list has asked for,
    // then replaces it with an error of its own, so the last problem is the one left after the
    // drain.
    server.greet().answer("status\n", "a: 1\nbad:x\nlist_OK\nb: 2\nOK\n").hold();
    MpdConnection *conn = openTo(server);
    mpdSendCommand(conn, "status\n");
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "got an unexpected list_OK");
    EXPECT_EQ(conn->currentPair, nullptr);
    // Equal positions mean that nothing is left in the buffer for the next command to mistake for
    // its answer.
    EXPECT_EQ(conn->bufferStart, conn->bufferFill);
    mpdClose(conn);
}

TEST(Drain, AfterAnOpenThatCreatedNoSocketEnds)
{
    // No descriptor to wait on: the wait fails and ends the exchange instead of looping.
    MpdConnection *conn = mpdOpen("no-such-host.invalid", 6600, 0.2f);
    // The .invalid domain is reserved and does not resolve, so the open fails before a socket
    // exists. The connection record is still returned and has to be closed.
    ASSERT_EQ(conn->socketFd, -1);
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_NE(conn->error, 0);
    mpdClose(conn);
}

TEST(AdvanceListOk, AfterAPlainCommandReadsNothing)
{
    FakeServer server;
    server.greet().answer("status\n", "volume: 5\nOK\n").hold();
    MpdConnection *conn = openTo(server);
    mpdSendCommand(conn, "status\n");
    // Set by hand to show that the flag is cleared even where no separator can be expected.
    conn->listOkSeen = 1;
    EXPECT_EQ(mpdAdvanceListOk(conn), -1);
    EXPECT_EQ(conn->listOkSeen, 0);
    // The volume pair is still to come, which proves that the call above read nothing. Reading
    // ahead for a separator would have swallowed the whole answer.
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "volume");
    mpdClose(conn);
}

TEST(CommandList, OkListOfThreeCommandsReadEndToEnd)
{
    FakeServer server;
    server.greet()
        .answer("command_list_ok_begin\nstatus\nstats\ncurrentsong\ncommand_list_end\n",
                "volume: 5\nlist_OK\nartists: 3\nlist_OK\nfile: a.ogg\nlist_OK\nOK\n")
        .answer("ping\n", "OK\n")
        .hold();
    MpdConnection *conn = openTo(server);
    mpdBeginCommandListOk(conn);
    // listMode is 2 in an ok list, 1 in a plain list and 0 outside a list.
    EXPECT_EQ(conn->listMode, 2);
    EXPECT_EQ(conn->pendingListOks, 0);
    mpdSendCommand(conn, "status\n");
    mpdSendCommand(conn, "stats\n");
    mpdSendCommand(conn, "currentsong\n");
    // Every command put into an ok list adds one separator to wait for.
    EXPECT_EQ(conn->pendingListOks, 3);
    // Inside a list the exchange still counts as done, which is why further commands are accepted.
    // It is mpdEndCommandList that opens the answer.
    EXPECT_EQ(conn->responseDone, 1);
    mpdEndCommandList(conn);
    EXPECT_EQ(conn->listMode, 0);
    EXPECT_EQ(conn->responseDone, 0);
    ASSERT_EQ(conn->error, 0) << conn->errorText;

    const char *keys[] = {"volume", "artists", "file"};
    // The pending count after the separators is 2, 1 and 0. Advancing returns 0 while another
    // answer follows and -1 after the last one.
    const int advances[] = {0, 0, -1};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        mpdReadElement(conn);
        EXPECT_EQ(key(conn), keys[i]);
        mpdReadElement(conn); // the separator
        EXPECT_EQ(conn->currentPair, nullptr);
        EXPECT_EQ(conn->listOkSeen, 1);
        EXPECT_EQ(conn->pendingListOks, 2 - i);
        if (i < 2) {
            // At a separator with more to come, reading is refused until the caller advances.
            mpdReadElement(conn);
            EXPECT_EQ(conn->error, 1);
            EXPECT_STREQ(conn->errorText, "already done processing current command");
            // A read does not clear an earlier error, so the deliberate refusal is wiped by hand.
            // Otherwise the check for error 0 after the loop would fail.
            conn->error = 0;
            conn->errorText[0] = '\0';
        }
        EXPECT_EQ(mpdAdvanceListOk(conn), advances[i]);
        EXPECT_EQ(conn->listOkSeen, 0);
    }
    // The final OK is still unread after the last advance. Without this read the answer stays open
    // and the ping below would be refused.
    mpdReadElement(conn);
    EXPECT_EQ(conn->currentPair, nullptr);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0) << conn->errorText;

    mpdSendCommand(conn, "ping\n");
    mpdReadElement(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
    server.waitFinished(2000);
    // The streamed part is evaluated only when the check fails, so errors()[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(server.errors().empty()) << server.errors()[0];
}

TEST(CommandList, AdvanceSkipsTheRestOfAnAnswer)
{
    FakeServer server;
    server.greet()
        .answer("command_list_ok_begin\nstatus\nstats\ncommand_list_end\n",
                "volume: 5\nrepeat: 0\nlist_OK\nartists: 3\nlist_OK\nOK\n")
        .hold();
    MpdConnection *conn = openTo(server);
    mpdBeginCommandListOk(conn);
    mpdSendCommand(conn, "status\n");
    mpdSendCommand(conn, "stats\n");
    mpdEndCommandList(conn);
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "volume");
    // "repeat: 0" is still unread at this point. Advancing reads past it to the separator, so a
    // caller may leave an answer half read and go on to the next.
    EXPECT_EQ(mpdAdvanceListOk(conn), 0);
    mpdReadElement(conn);
    EXPECT_EQ(key(conn), "artists");
    // Draining does not stop at the last separator as mpdReadElement does; it goes on to the final
    // OK, which brings the pending count to 0.
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->pendingListOks, 0);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
}

TEST(CommandList, PlainListIsAnsweredAsOneResponse)
{
    FakeServer server;
    server.greet().answer("command_list_begin\nplay\nnext\ncommand_list_end\n", "OK\n").hold();
    MpdConnection *conn = openTo(server);
    mpdBeginCommandList(conn);
    mpdSendCommand(conn, "play\n");
    mpdSendCommand(conn, "next\n");
    // A plain list has no separators, so nothing is counted. The single OK stands for both
    // commands.
    EXPECT_EQ(conn->pendingListOks, 0);
    EXPECT_EQ(conn->responseDone, 1);
    mpdEndCommandList(conn);
    EXPECT_EQ(conn->responseDone, 0);
    mpdReadElement(conn);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
}

TEST(CommandList, FinalOkWithSeparatorsPendingIsAnError)
{
    FakeServer server;
    // Two commands but one separator: the OK arrives while one is still pending. It ends the
    // answer all the same, with an error, and the count is reset.
    server.greet()
        .answer("command_list_ok_begin\nplay\nnext\ncommand_list_end\n", "list_OK\nOK\n")
        .hold();
    MpdConnection *conn = openTo(server);
    mpdBeginCommandListOk(conn);
    mpdSendCommand(conn, "play\n");
    mpdSendCommand(conn, "next\n");
    mpdEndCommandList(conn);
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "expected more list_OK's");
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(conn->pendingListOks, 0);
    mpdClose(conn);
}

TEST(CommandList, BegunTwiceOrEndedOutsideIsRefused)
{
    FakeServer server;
    server.greet().hold();
    MpdConnection *conn = openTo(server);

    // A refused end writes nothing and must not open an answer, or the next command would wait for
    // a reply that never comes.
    mpdEndCommandList(conn);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "not in command list mode");
    EXPECT_EQ(conn->listMode, 0);
    EXPECT_EQ(conn->responseDone, 1);

    mpdBeginCommandList(conn);
    EXPECT_EQ(conn->error, 0);
    // Asking for the other kind of list must not change the mode of the one already begun, since
    // the server was told to expect a plain list.
    mpdBeginCommandListOk(conn);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "already in command list mode");
    EXPECT_EQ(conn->listMode, 1);
    mpdBeginCommandList(conn);
    EXPECT_EQ(conn->error, 1);
    EXPECT_STREQ(conn->errorText, "already in command list mode");
    EXPECT_EQ(conn->listMode, 1);
    EXPECT_EQ(conn->pendingListOks, 0);
    mpdClose(conn);
    server.waitFinished(2000);
    // The begin line is written at once rather than held back until the list ends, and neither
    // refused call added a second one.
    EXPECT_EQ(server.received(), "command_list_begin\n");
}

// However an ok list's answer ends early, no separator count is left over to spoil the
// "OK" of the next plain command.
TEST(CommandList, EarlyEndOfAnOkListClearsThePendingSeparators)
{
    struct Case {
        const char *name;
        std::string reply; // empty: the server stays silent
        bool closes;
        int error;
    };
    const Case cases[] = {
        {"ack", "volume: 5\nlist_OK\nACK [50@1] {play} nope\n", false, 18},
        {"timeout", "volume: 5\nlist_OK\n", false, 10},
        {"closed", "volume: 5\nlist_OK\n", true, 17},
        {"overrun", "volume: 5\nlist_OK\n" + std::string(MpdBufferSize, 'x'), false, 19},
    };
    // Three commands against one list_OK in each reply leave two separators pending when the
    // answer breaks off. That count is what has to be cleared.
    const std::string list = "command_list_ok_begin\nstatus\nplay\nstats\ncommand_list_end\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.greet().answer(list, c.reply);
        if (c.closes)
            server.closeConnection();
        else
            server.answer("ping\n", "OK\n").hold();
        MpdConnection *conn = openTo(server, 0.2f);
        mpdBeginCommandListOk(conn);
        mpdSendCommand(conn, "status\n");
        mpdSendCommand(conn, "play\n");
        mpdSendCommand(conn, "stats\n");
        mpdEndCommandList(conn);
        mpdReadElement(conn);
        EXPECT_EQ(key(conn), "volume");
        mpdReadElement(conn);
        EXPECT_EQ(conn->listOkSeen, 1);
        // Returns 0 because two answers are still expected; the failure is met only by the drain
        // that follows.
        EXPECT_EQ(mpdAdvanceListOk(conn), 0);
        mpdDrainResponse(conn);
        EXPECT_EQ(conn->error, c.error) << conn->errorText;
        EXPECT_EQ(conn->responseDone, 1);
        EXPECT_EQ(conn->listOkSeen, 0);
        EXPECT_EQ(conn->pendingListOks, 0);
        // Of the four endings only the ACK leaves the connection usable, since the answer was
        // complete. After the others a ping would be refused, so the follow-up is tried here
        // alone.
        if (c.error == 18) {
            EXPECT_EQ(conn->errorCode, 50);
            EXPECT_EQ(conn->errorAt, 1);
            mpdSendCommand(conn, "ping\n");
            mpdReadElement(conn);
            EXPECT_EQ(conn->responseDone, 1);
            EXPECT_EQ(conn->error, 0) << conn->errorText;
        }
        mpdClose(conn);
    }
}

// Sends the line to a server that has closed the connection until a send fails: the first
// lines may still be taken by the system before the peer's reset is seen. They go inside a
// command list, which reads no answer between them.
void sendUntilRefused(MpdConnection *conn, const char *line)
{
    mpdBeginCommandList(conn);
    // Has to stop at the first error: one more send would be refused and replace the send error
    // with "connection unusable". The limit of 20 keeps the loop finite if no send fails.
    for (int i = 0; i < 20 && conn->error == 0; i++)
        mpdSendCommand(conn, line);
}

TEST(Send, ServerThatHasClosedGivesASendErrorAndNoSignal)
{
    // The default action of SIGPIPE would end this test process.
    ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
    FakeServer server;
    server.greet().closeConnection();
    MpdConnection *conn = openTo(server);
    // Sending before the server has closed could let all the lines be accepted, and the loop would
    // end without an error.
    ASSERT_TRUE(server.waitFinished(2000));
    sendUntilRefused(conn, "status\n");
    EXPECT_EQ(conn->error, 16);
    EXPECT_STREQ(conn->errorText, "problems giving command \"status\n\"");
    // Part of the line may have been taken: the next command is not written after it.
    mpdSendCommand(conn, "status\n");
    EXPECT_EQ(conn->error, 1);
    // The refusal repeats the kind of failure but not the command text, so nothing of the earlier
    // command is carried into later messages.
    EXPECT_STREQ(conn->errorText, "connection unusable after \"problems giving command\"");
    mpdClose(conn);
}

TEST(Send, PasswordNeverReachesTheErrorText)
{
    FakeServer server;
    server.greet().closeConnection();
    MpdConnection *conn = openTo(server);
    ASSERT_TRUE(server.waitFinished(2000));
    sendUntilRefused(conn, "password \"s3cret\"\n");
    EXPECT_EQ(conn->error, 16);
    // The argument alone is masked. The command name and the newline stay, so the message still
    // tells which command failed.
    EXPECT_STREQ(conn->errorText, "problems giving command \"password \"***\"\n\"");
    EXPECT_EQ(strstr(conn->errorText, "s3cret"), nullptr);
    mpdClose(conn);
}

// A server that stops reading lets the socket's buffers fill until the write wait runs out.
struct BlockedSend {
    FakeServer server;
    MpdConnection *conn;
    std::string stderrText;

    BlockedSend()
    {
        server.greet().stopReading();
        // Opened in the body because the server's script has to be set first. The 0.2 second
        // timeout keeps the wait for the blocked write short.
        conn = openTo(server, 0.2f);
    }
    // The connection is closed before the server member is destroyed, since members go after the
    // destructor body has run.
    ~BlockedSend() { mpdClose(conn); }

    // Captures the error output of this one send. stderrText is replaced on each call, so check it
    // before sending again.
    void send(const std::string &line)
    {
        testing::internal::CaptureStderr();
        mpdSendCommand(conn, line.c_str());
        stderrText = testing::internal::GetCapturedStderr();
    }
};

// 64 shifted left by 20 bits is 67,108,864 bytes, meant to exceed by far what the socket buffers
// on both sides take up, so the write has to block.
const size_t hugeLength = 64u << 20;

TEST(Send, WriteWaitThatRunsOutIsATimeout)
{
    BlockedSend blocked;
    blocked.send("add \"" + std::string(hugeLength, 'a') + "\"\n");
    EXPECT_EQ(blocked.conn->error, 10);
    // The fixed start, up to and including the quote after "add ", is 30 characters long, so 969
    // of the "a" fit before the text is cut at 999.
    EXPECT_EQ(std::string(blocked.conn->errorText),
              ("timeout sending command \"add \"" + std::string(999, 'a')).substr(0, 999));
    // The system's text for a time-out, not that of an error number left by an earlier call.
    EXPECT_EQ(blocked.stderrText, std::string(strerror(ETIMEDOUT)) + "\n");
    // The exchange fields are left as they were: no answer is counted as outstanding.
    EXPECT_EQ(blocked.conn->responseDone, 1);

    // Part of the line is on the wire: a next line would be glued to it, so it is refused
    // without waiting and without writing.
    blocked.send("status\n");
    EXPECT_EQ(blocked.conn->error, 1);
    EXPECT_STREQ(blocked.conn->errorText, "connection unusable after \"timeout sending command\"");
    EXPECT_EQ(blocked.stderrText, "");
}

TEST(Send, FailedWriteWaitPrintsTheTextOfItsFailure)
{
    // A descriptor that was closed makes select itself fail. The capture opens a file of
    // its own first, so that it cannot take the closed descriptor's number.
    testing::internal::CaptureStderr();
    // Opening and closing a socket yields a number that was valid a moment ago and now refers to
    // nothing, so select fails with EBADF.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    close(fd);
    // Built by hand, without a server. Everything is zero except what a send needs: the
    // descriptor, a finished exchange and the timeout.
    MpdConnection *conn = (MpdConnection *)calloc(1, sizeof(MpdConnection));
    conn->socketFd = fd;
    conn->responseDone = 1;
    mpdSetTimeout(conn, 0.2f);
    mpdSendCommand(conn, "status\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(strerror(EBADF)) + "\n");
    // A failed wait gets the same code and text as one that ran out. Only the line printed to
    // stderr tells them apart.
    EXPECT_EQ(conn->error, 10);
    EXPECT_STREQ(conn->errorText, "timeout sending command \"status\n\"");
    // The number may belong to another open file by now, and mpdClose must not close that one. -1
    // is the value a connection without a socket has.
    conn->socketFd = -1;
    mpdClose(conn);
}

// After a failure that leaves the stream out of step with the commands, the connection
// writes and reads nothing more: a late or unread answer never becomes the next one's.
TEST(OutOfStep, EveryLaterCommandIsRefused)
{
    struct Case {
        const char *name;
        std::function<void(FakeServer &)> script;
        int error;
        // The text is used twice: it belongs to the first error, and it is quoted in the refusal
        // of the next command.
        const char *failure;
    };
    const std::string song = "file: a.ogg\nTitle: late\nOK\n";
    const Case cases[] = {
        {"late answer",
         [&](FakeServer &s) { s.greet().expect("currentsong\n").pause(400).send(song).hold(); }, 10,
         "connection timeout"},
        {"closed",
         [](FakeServer &s) { s.greet().answer("currentsong\n", "file: a").closeConnection(); }, 17,
         "connection closed"},
        {"overrun",
         [](FakeServer &s) {
             // The line fills the buffer before its newline is seen. The "OK" after it stays
             // unread and could pass for the end of the next command's answer if the connection
             // were used again.
             s.greet().answer("currentsong\n", std::string(MpdBufferSize, 'x') + "\n" + "OK\n");
             s.hold();
         },
         19, "buffer overrun"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        c.script(server);
        // The timeout has to be shorter than the pause in the late-answer case, or the song would
        // arrive in time and nothing would fail.
        MpdConnection *conn = openTo(server, 0.2f);
        mpdSendCurrentSong(conn);
        mpdDrainResponse(conn);
        EXPECT_EQ(conn->error, c.error) << conn->errorText;
        // Whatever the server sends meanwhile is not taken as the next answer.
        usleep(400 * 1000);
        mpdSendPlaylistInfo(conn, -1);
        EXPECT_EQ(conn->error, 1);
        EXPECT_EQ(std::string(conn->errorText),
                  std::string("connection unusable after \"") + c.failure + "\"");
        // In the late-answer case a whole song has been sent by now. Null shows that it is not
        // handed out as the reply to the playlist command.
        EXPECT_EQ(mpdNextEntity(conn), nullptr);
        EXPECT_EQ(conn->error, 1);
        mpdClose(conn);
        server.waitFinished(2000);
        // The refused command left no trace on the wire.
        EXPECT_EQ(server.received(), "currentsong\n");
    }
}

TEST(Send, PasswordNeverReachesTheTimeoutText)
{
    BlockedSend blocked;
    // The secret itself has to be this long, because the write must block before the timeout text
    // is produced.
    std::string secret(hugeLength, 's');
    blocked.send("password \"" + secret + "\"\n");
    EXPECT_EQ(blocked.conn->error, 10);
    // The closing quote and the newline are present, so the mask stands for the entire argument
    // and the message is not cut at its limit as the one for "add" is.
    EXPECT_STREQ(blocked.conn->errorText, "timeout sending command \"password \"***\"\n\"");
}

} // namespace
