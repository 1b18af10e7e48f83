// The library's senders: exact lines, escaping, refusals, and silence on standard output.
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"
#include "tests/support/printedby.h"
#include "tests/support/tableconnection.h"

#include <climits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Runs the senders against a scripted server and compares the bytes that arrive with the exact
// protocol line expected. The cases stand in tables of lambdas taking the connection, so one loop
// can send, drain and compare for senders with different parameters. `server` and `conn` come from
// the base fixture and keep their state between the cases of a loop. Refused arguments are checked
// by the error on the connection and by a later command being the only thing the server received.
class LibrarySenderTest : public TableConnectionTest
{
};

// One row: `send` makes the call, and `line` is everything the server must have received for it,
// the closing line feed included.
struct SenderCase {
    const char *name;
    std::function<void(MpdConnection *)> send;
    std::string line;
};

// Holds both characters that need a backslash, and a space. `esc` is the same text on the wire: 8
// characters, 3 backslashes and the 2 outer quotes make 13.
const char *const awkward = "a \"b\" \\c";
const std::string esc = "\"a \\\"b\\\" \\\\c\"";

TEST_F(LibrarySenderTest, EverySenderWritesItsExactLineAndPrintsNothing)
{
    // Rows differ in what is left out: a null second value drops its tag as well, while an empty
    // one is sent as "". A position of -1 drops the argument, but 0 is sent.
    const std::vector<SenderCase> cases = {
        {"SearchAny", [](MpdConnection *c) { mpdSendSearchAny(c, "blue moon"); },
         "search any \"blue moon\"\n"},
        {"SearchAnyEscaped", [](MpdConnection *c) { mpdSendSearchAny(c, awkward); },
         "search any " + esc + "\n"},
        // Sent byte for byte: case, accents and letters of any script are the server's.
        {"SearchAnyUnicode", [](MpdConnection *c) { mpdSendSearchAny(c, "Ça  Ölmüş 東京"); },
         "search any \"Ça  Ölmüş 東京\"\n"},
        {"FindAddArtist",
         [](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, "X", MpdTagAlbum, nullptr); },
         "findadd \"artist\" \"X\"\n"},
        {"FindAddArtistAlbum",
         [](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, "X", MpdTagAlbum, "Y"); },
         "findadd \"artist\" \"X\" \"album\" \"Y\"\n"},
        {"FindAddEscaped",
         [](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, awkward, MpdTagAlbum, "\\"); },
         "findadd \"artist\" " + esc + " \"album\" \"\\\\\"\n"},
        {"FindAddEmptyValues",
         [](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, "", MpdTagAlbum, ""); },
         "findadd \"artist\" \"\" \"album\" \"\"\n"},
        {"FindTerms",
         [](MpdConnection *c) { mpdSendFindTerms(c, MpdTagArtist, "X", MpdTagAlbum, "Y"); },
         "find \"artist\" \"X\" \"album\" \"Y\"\n"},
        {"FindTermsOne",
         [](MpdConnection *c) { mpdSendFindTerms(c, MpdTagPerformer, "P", MpdTagAlbum, nullptr); },
         "find \"performer\" \"P\"\n"},
        {"AddQuiet", [](MpdConnection *c) { mpdSendAddQuiet(c, awkward); }, "add " + esc + "\n"},
        {"AddIdAtEnd", [](MpdConnection *c) { mpdSendAddIdAt(c, awkward, -1); },
         "addid " + esc + "\n"},
        {"AddIdAtZero", [](MpdConnection *c) { mpdSendAddIdAt(c, "a.ogg", 0); },
         "addid \"a.ogg\" \"0\"\n"},
        {"AddIdAtMax", [](MpdConnection *c) { mpdSendAddIdAt(c, "a.ogg", INT_MAX); },
         "addid \"a.ogg\" \"2147483647\"\n"},
        {"ListPlaylists", [](MpdConnection *c) { mpdSendListPlaylists(c); }, "listplaylists\n"},
    };
    for (const SenderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The received text accumulates, so without this the second case would be compared with
        // two lines.
        server.clearReceived();
        // Only the send runs inside the capture, so a message from a failing check is not taken
        // for the sender's output.
        const std::string printed = printedBy([&] { c.send(conn); });
        EXPECT_EQ(conn->error, 0) << conn->errorText;
        // The answer is read to its end before the next case sends, and its arrival shows that the
        // server has read the line compared below.
        mpdDrainResponse(conn);
        EXPECT_EQ(conn->error, 0) << conn->errorText;
        EXPECT_EQ(server.received(), c.line);
        EXPECT_EQ(printed, "");
    }
}

// The addid sender reads nothing, so the id stays in the answer for the caller.
TEST_F(LibrarySenderTest, AddIdAtLeavesTheIdToTheCaller)
{
    // The table is keyed by the line without its line feed, while the answer carries its own.
    server.setAnswer("addid \"a.ogg\" \"3\"", "Id: 41\nOK\n");
    mpdSendAddIdAt(conn, "a.ogg", 3);
    ASSERT_EQ(conn->error, 0);
    // Taken before the drain, which would read past it. The text is allocated, and the caller
    // frees it after use.
    char *id = mpdNextValue(conn, "Id");
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "41");
    free(id);
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->error, 0);
}

struct RefusalCase {
    const char *name;
    std::function<void(MpdConnection *)> send;
    const char *message;
};

TEST_F(LibrarySenderTest, RefusedArgumentsSendNothing)
{
    // Written raw, the quote would end the argument and the line feed the line, leaving `clear` as
    // a command of its own.
    const char *injected = "x\"\nclear";
    // The kinds are tried at both ends, MpdTagKindCount and -1. In FindTermsBadSecondKind the
    // first pair is valid, so the refusal comes from the second.
    const std::vector<RefusalCase> cases = {
        {"SearchLineFeed", [&](MpdConnection *c) { mpdSendSearchAny(c, injected); },
         "argument contains a line feed"},
        {"SearchNull", [&](MpdConnection *c) { mpdSendSearchAny(c, nullptr); },
         "no name specified"},
        {"FindAddFirstLineFeed",
         [&](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, injected, MpdTagAlbum, "Y"); },
         "argument contains a line feed"},
        {"FindAddSecondLineFeed",
         [&](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, "X", MpdTagAlbum, injected); },
         "argument contains a line feed"},
        {"FindAddNull",
         [&](MpdConnection *c) { mpdSendFindAdd(c, MpdTagArtist, nullptr, MpdTagAlbum, "Y"); },
         "no name specified"},
        {"FindAddBadKind",
         [&](MpdConnection *c) { mpdSendFindAdd(c, MpdTagKindCount, "X", 0, nullptr); },
         "invalid type specified"},
        {"FindTermsBadSecondKind",
         [&](MpdConnection *c) { mpdSendFindTerms(c, MpdTagArtist, "X", -1, "Y"); },
         "invalid type specified"},
        {"AddQuietLineFeed", [&](MpdConnection *c) { mpdSendAddQuiet(c, injected); },
         "argument contains a line feed"},
        {"AddQuietNull", [&](MpdConnection *c) { mpdSendAddQuiet(c, nullptr); },
         "no name specified"},
        {"AddIdAtLineFeed", [&](MpdConnection *c) { mpdSendAddIdAt(c, injected, 1); },
         "argument contains a line feed"},
    };
    // The error is not reset between cases, so each send has to replace the text of the one
    // before.
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string printed = printedBy([&] { c.send(conn); });
        EXPECT_EQ(conn->error, MpdErrGeneral);
        EXPECT_STREQ(conn->errorText, c.message);
        EXPECT_EQ(printed, "");
        // No answer is outstanding after a refusal, which is what lets the status command below go
        // out on the same connection.
        EXPECT_EQ(conn->responseDone, 1);
    }
    mpdSendStatus(conn);
    mpdDrainResponse(conn);
    // The whole received text is compared, so a single byte from a refused case would show up in
    // front of this line.
    EXPECT_EQ(server.received(), "status\n");
}

// A long value is sent whole: the line's buffer is sized from the escaped texts.
TEST_F(LibrarySenderTest, LongEscapedValuesAreSentWhole)
{
    // Every character needs a backslash, so each value doubles to 6000 bytes and the whole line
    // comes to 12031.
    std::string artist(3000, '"');
    std::string album(3000, '\\');
    mpdSendFindAdd(conn, MpdTagArtist, artist.c_str(), MpdTagAlbum, album.c_str());
    mpdDrainResponse(conn);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    std::string escapedArtist, escapedAlbum;
    // The expected text is built here character by character, independently of the library's own
    // escaping.
    for (char ch : artist)
        escapedArtist += std::string("\\") + ch;
    for (char ch : album)
        escapedAlbum += std::string("\\") + ch;
    EXPECT_EQ(server.received(),
              "findadd \"artist\" \"" + escapedArtist + "\" \"album\" \"" + escapedAlbum + "\"\n");
}

// The senders are ordinary commands inside a command list.
TEST_F(LibrarySenderTest, QuietAddsMakeACommandList)
{
    // The table answers a list as a server does: once, at its end.
    server.setAnswer("command_list_begin", "");
    // An empty answer keeps the server silent for this line. An OK here would end the drain before
    // the list's own answer.
    server.setAnswer("add \"a.ogg\"", "");
    server.setAnswer("add \"b \\\"c\\\".ogg\"", "");
    mpdBeginCommandList(conn);
    mpdSendAddQuiet(conn, "a.ogg");
    mpdSendAddQuiet(conn, "b \"c\".ogg");
    mpdEndCommandList(conn);
    // One drain serves the whole list, and only after its end, since nothing is answered before
    // that.
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    EXPECT_EQ(server.received(),
              "command_list_begin\nadd \"a.ogg\"\nadd \"b \\\"c\\\".ogg\"\ncommand_list_end\n");
}

} // namespace
