// Opening step by step, as an event loop does: each step returns at once, and the errors are
// those of the blocking open, with the system's error number beside them.
#include "protocol/lookup.h"
#include "protocol/opening.h"
#include "tests/support/fakeserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>

namespace
{

// Opens connections in separate steps against scripted local servers and checks what each step
// leaves on the record. A record is created unconnected, mpdStartConnect takes an address already
// looked up, and mpdReceiveGreeting is then called whenever the socket is readable, until it
// returns something other than 0. Two helpers play the event loop, with bounded waits so that a
// stuck step fails a test instead of hanging it. Lookup outcomes and failed waits are handed to
// the record directly, without a server.
struct in_addr loopback()
{
    struct in_addr address;
    inet_pton(AF_INET, "127.0.0.1", &address);
    return address;
}

// Waits, bounded, until the socket is readable; false when it is not within the time.
bool waitReadable(int fd, int ms = 5000)
{
    // Only POLLIN is asked for, but poll also reports a hang-up or an error, so a refused connect
    // counts as readable and the next receive finds out why. A time-out (0) and a failed poll (-1)
    // both give false.
    struct pollfd watched = {fd, POLLIN, 0};
    return poll(&watched, 1, ms) == 1;
}

// Receives the greeting step by step; the last step's result.
int greetStepByStep(MpdConnection *conn, int port)
{
    // A result of 0 after the loop or a failed wait means the greeting is still unfinished, so
    // callers expecting 1 or -1 fail.
    for (int steps = 0; steps < 100; steps++) {
        if (!waitReadable(conn->socketFd))
            return 0;
        // Here 0 asks for another wait, 1 means the greeting is complete and -1 that the opening
        // failed.
        int result = mpdReceiveGreeting(conn, "127.0.0.1", port);
        if (result != 0)
            return result;
    }
    return 0;
}

TEST(Opening, NewRecordIsClosedAndClear)
{
    // 2.5 seconds is split into 2 seconds and 500000 microseconds. A float holds 2.5 exactly, so
    // the parts can be compared without a tolerance.
    MpdConnection *conn = mpdCreateConnection(2.5f);
    EXPECT_EQ(conn->socketFd, -1);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->responseDone, 0);
    EXPECT_EQ(conn->bufferFill, 0);
    EXPECT_EQ(conn->capture, nullptr);
    EXPECT_EQ((long)conn->ioTimeout.tv_sec, 2);
    EXPECT_EQ((long)conn->ioTimeout.tv_usec, 500000);
    mpdClose(conn);
}

TEST(Opening, LookupOutcomesGiveTheOpensErrors)
{
    struct Case {
        int result;
        int returned;
        int error;
        const char *text;
    };
    // The error numbers are written out instead of named, so a changed value in the library fails
    // here.
    const Case cases[] = {{MpdLookupFound, 0, 0, ""},
                          {MpdLookupNotFound, -1, 12, "host \"music.example\" not found"},
                          {MpdLookupNotIpv4, -1, 11, "address type is not IPv4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        MpdConnection *conn = mpdCreateConnection(1.0f);
        EXPECT_EQ(mpdTakeLookup(conn, "music.example", c.result), c.returned);
        EXPECT_EQ(conn->error, c.error);
        EXPECT_STREQ(conn->errorText, c.text);
        EXPECT_EQ(conn->socketFd, -1);
        mpdClose(conn);
    }
}

TEST(Opening, GreetingInPiecesKeepsTheBytesAfterIt)
{
    FakeServer server;
    // The cuts fall inside "MPD" and inside the version, so no piece but the last completes the
    // line. "volu" is the start of a later line and must survive.
    server.send("OK M").pause(40).send("PD 0.2").pause(40).send("3.5\nvolu").hold();
    server.start();
    MpdConnection *conn = mpdCreateConnection(1.0f);
    struct in_addr address = loopback();
    ASSERT_EQ(mpdStartConnect(conn, "127.0.0.1", server.port(), &address), 0) << conn->errorText;
    EXPECT_GE(conn->socketFd, 0);
    EXPECT_EQ(greetStepByStep(conn, server.port()), 1) << conn->errorText;
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->responseDone, 1);
    // The version sent is 0.23.5, so index 1 holds 23 and index 2 holds 5.
    EXPECT_EQ(conn->serverVersion[1], 23);
    EXPECT_EQ(conn->serverVersion[2], 5);
    // The greeting is removed and the four bytes after it are at the front of the buffer, ended by
    // a NUL: start 0, fill 4.
    EXPECT_EQ(std::string(conn->readBuffer), "volu");
    EXPECT_EQ(conn->bufferStart, 0);
    EXPECT_EQ(conn->bufferFill, 4);
    mpdClose(conn);
}

// A greeting that ends early, or that is longer than the buffer, has no system error of its
// own: the words say what happened, not what an earlier call left in errno (the connect's
// "Operation now in progress").
TEST(Opening, AGreetingThatNeverComesWholeSaysWhy)
{
    struct Case {
        const char *name;
        std::function<void(FakeServer &)> script;
        std::string cause;
    };
    // The last server sends no line feed and keeps the connection open, so only the size of the
    // buffer can end that greeting.
    const Case cases[] = {
        {"closed without a greeting", [](FakeServer &s) { s.closeConnection(); },
         "the server closed the connection"},
        {"closed in the greeting", [](FakeServer &s) { s.send("OK MPD 0.2").closeConnection(); },
         "the server closed the connection"},
        {"greeting of 100 KB",
         [](FakeServer &s) { s.send("OK MPD " + std::string(100000, '1')).hold(); },
         "the greeting is too long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        c.script(server);
        server.start();
        MpdConnection *conn = mpdCreateConnection(1.0f);
        struct in_addr address = loopback();
        ASSERT_EQ(mpdStartConnect(conn, "127.0.0.1", server.port(), &address), 0);
        EXPECT_EQ(greetStepByStep(conn, server.port()), -1);
        EXPECT_EQ(conn->error, MpdErrNoGreeting);
        EXPECT_EQ(std::string(conn->errorText),
                  "problems getting a response from \"127.0.0.1\" on port " +
                      std::to_string(server.port()) + " : " + c.cause);
        // The connect's errno must not leak into this field, as no system call failed here.
        EXPECT_EQ(conn->systemError, 0);
        mpdClose(conn);
    }
}

TEST(Opening, FailedStepsSetTheOpensErrors)
{
    struct Case {
        const char *name;
        int port; // 0: the fake server's
        std::string greeting;
        int error;
        std::string text; // "%p" stands for the port
        int systemError;
    };
    int refused = FakeServer::unusedPort();
    // The last two rows share error 14 and are told apart by the text. The bad version is quoted
    // up to the end of its line.
    const Case cases[] = {
        {"refused", refused, "", 15,
         "problems getting a response from \"127.0.0.1\" on port %p : " +
             std::string(strerror(ECONNREFUSED)),
         ECONNREFUSED},
        {"web server", 0, "HTTP/1.1 400 Bad Request\n", 14,
         "mpd not running on port %p on host \"127.0.0.1\"", 0},
        {"bad version", 0, "OK MPD 0.13.0 word\n", 14,
         "error parsing version number at \"0.13.0 word\"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.send(c.greeting).hold();
        server.start();
        // The refused row also has a running server, but connects to the unused port instead.
        int port = c.port != 0 ? c.port : server.port();
        MpdConnection *conn = mpdCreateConnection(1.0f);
        struct in_addr address = loopback();
        // Starting succeeds even for the refused port: the connect is only under way, and its
        // refusal is reported by a greeting step.
        ASSERT_EQ(mpdStartConnect(conn, "127.0.0.1", port, &address), 0);
        EXPECT_EQ(greetStepByStep(conn, port), -1);
        std::string expected = c.text;
        size_t at = expected.find("%p");
        // The bad version's text names no port, and replacing at npos would throw.
        if (at != std::string::npos)
            expected.replace(at, 2, std::to_string(port));
        EXPECT_EQ(conn->error, c.error);
        EXPECT_EQ(std::string(conn->errorText), expected);
        EXPECT_EQ(conn->systemError, c.systemError);
        // Without a valid greeting the record never becomes ready for a command.
        EXPECT_EQ(conn->responseDone, 0);
        mpdClose(conn);
    }
}

TEST(Opening, PortOutOfRangeIsRefusedBeforeASocket)
{
    MpdConnection *conn = mpdCreateConnection(1.0f);
    struct in_addr address = loopback();
    // A port has 16 bits. Cut down to them, 70000 would become 4464 and reach some other service,
    // so it has to be refused first.
    EXPECT_EQ(mpdStartConnect(conn, "127.0.0.1", 70000, &address), -1);
    EXPECT_EQ(conn->error, 13);
    EXPECT_STREQ(conn->errorText, "problems connecting to \"127.0.0.1\" on port 70000");
    EXPECT_EQ(conn->socketFd, -1);
    mpdClose(conn);
}

TEST(Opening, TimedOutAndFailedWaitsSetTheOpensErrors)
{
    MpdConnection *conn = mpdCreateConnection(1.0f);
    mpdGreetingTimedOut(conn, "music.example", 6600);
    EXPECT_EQ(conn->error, 15);
    EXPECT_STREQ(conn->errorText,
                 "timeout in attempting to get a response from \"music.example\" on port 6600");
    EXPECT_EQ(conn->systemError, 0);
    // The same record is used again: the second failure replaces the first one's error and text,
    // and the number passed in is kept as the system error.
    mpdGreetingWaitFailed(conn, "music.example", 6600, EBADF);
    EXPECT_EQ(conn->error, 13);
    EXPECT_STREQ(conn->errorText, "problems connecting to \"music.example\" on port 6600");
    EXPECT_EQ(conn->systemError, EBADF);
    // Resetting the error forgets the system's number with it.
    mpdResetError(conn);
    EXPECT_EQ(conn->systemError, 0);
    mpdClose(conn);
}

TEST(Opening, NothingToReceiveYetIsNoFailure)
{
    // A silent server: the socket is not readable, and a receive finds nothing.
    FakeServer server;
    server.hold();
    server.start();
    MpdConnection *conn = mpdCreateConnection(1.0f);
    struct in_addr address = loopback();
    ASSERT_EQ(mpdStartConnect(conn, "127.0.0.1", server.port(), &address), 0);
    EXPECT_FALSE(waitReadable(conn->socketFd, 100));
    // Called although poll saw nothing, to show that the step returns 0 at once instead of
    // blocking or reporting an error.
    EXPECT_EQ(mpdReceiveGreeting(conn, "127.0.0.1", server.port()), 0);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
}

} // namespace
