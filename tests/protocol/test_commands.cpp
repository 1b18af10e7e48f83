// The command senders' exact lines, their refusals, and the outputs and single-value readers.
#include "protocol/internal.h"
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"
#include "tests/support/printedby.h"
#include "tests/support/tableconnection.h"

#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A connection whose every command is answered from the fake server's answer table.
class CommandTest : public TableConnectionTest
{
};

// One row of the sender table: send makes a single call on the fixture's connection, and line is
// every byte the server must then have recorded, the closing line feed included. The name labels a
// failure and also picks out the one row whose sender echoes its line, so renaming "Add" breaks
// that check.
struct SenderCase {
    const char *name;
    std::function<void(MpdConnection *)> send;
    std::string line;
};

// A text with every character that needs escaping, and the same text escaped.
const char *const awkward = "a \"b\" \\c";
// Holds no surrounding quotes, because the volume text goes out bare while other senders put
// quotes around theirs. The three escapes turn 8 characters into 11.
const std::string awkwardEscaped = "a \\\"b\\\" \\\\c";

// Builds the table on each call. The lambdas capture nothing and the lines are strings of their
// own, so the rows stay valid after the locals here are gone.
std::vector<SenderCase> senderCases()
{
    // The lowest int has the longest decimal text, 11 characters, so rows that use it also try the
    // line buffer at its fullest. The quotes are part of the value.
    const std::string min = "\"-2147483648\"";
    const std::string esc = "\"" + awkwardEscaped + "\"";
    // The numbers past 32 bits show that the argument stays a long long all the way: cut to 32
    // bits, 4294967297 would be sent as 1 and 4294967296 as 0. INT_MIN and INT_MAX do the same for
    // the int senders at both ends of their range.
    return {
        {"Play", [](MpdConnection *c) { mpdSendPlay(c); }, "play\n"},
        {"PlayPos", [](MpdConnection *c) { mpdSendPlayPos(c, INT_MIN); }, "play " + min + "\n"},
        {"PlayId", [](MpdConnection *c) { mpdSendPlayId(c, 7); }, "playid \"7\"\n"},
        {"Pause", [](MpdConnection *c) { mpdSendPause(c); }, "pause\n"},
        {"PauseMode", [](MpdConnection *c) { mpdSendPauseMode(c, 1); }, "pause \"1\"\n"},
        {"Stop", [](MpdConnection *c) { mpdSendStop(c); }, "stop\n"},
        {"Next", [](MpdConnection *c) { mpdSendNext(c); }, "next\n"},
        {"Previous", [](MpdConnection *c) { mpdSendPrevious(c); }, "previous\n"},
        {"Seek", [](MpdConnection *c) { mpdSendSeek(c, INT_MIN, INT_MIN); },
         "seek " + min + " " + min + "\n"},
        {"SeekId", [](MpdConnection *c) { mpdSendSeekId(c, INT_MAX, -1); },
         "seekid \"2147483647\" \"-1\"\n"},
        {"SeekCurForward", [](MpdConnection *c) { mpdSendSeekCurRelative(c, 10); },
         "seekcur \"+10\"\n"},
        {"SeekCurBack", [](MpdConnection *c) { mpdSendSeekCurRelative(c, -5); },
         "seekcur \"-5\"\n"},
        // No offset is still relative: "0" alone would go to the song's start.
        {"SeekCurNone", [](MpdConnection *c) { mpdSendSeekCurRelative(c, 0); }, "seekcur \"+0\"\n"},
        {"SeekCurMax", [](MpdConnection *c) { mpdSendSeekCurRelative(c, INT_MAX); },
         "seekcur \"+2147483647\"\n"},
        {"SeekCurMin", [](MpdConnection *c) { mpdSendSeekCurRelative(c, INT_MIN); },
         "seekcur " + min + "\n"},
        {"Repeat", [](MpdConnection *c) { mpdSendRepeat(c, 1); }, "repeat \"1\"\n"},
        {"Random", [](MpdConnection *c) { mpdSendRandom(c, 0); }, "random \"0\"\n"},
        {"SetVol", [](MpdConnection *c) { mpdSendSetVol(c, INT_MIN); }, "setvol " + min + "\n"},
        {"Volume", [](MpdConnection *c) { mpdSendVolume(c, -5); }, "volume \"-5\"\n"},
        {"VolumeText", [](MpdConnection *c) { mpdSendVolumeText(c, "+5"); }, "volume +5\n"},
        {"VolumeTextEscaped", [](MpdConnection *c) { mpdSendVolumeText(c, awkward); },
         "volume " + awkwardEscaped + "\n"},
        {"Crossfade", [](MpdConnection *c) { mpdSendCrossfade(c, INT_MIN); },
         "crossfade " + min + "\n"},
        {"CurrentSong", [](MpdConnection *c) { mpdSendCurrentSong(c); }, "currentsong\n"},
        {"PlaylistInfo", [](MpdConnection *c) { mpdSendPlaylistInfo(c, -1); },
         "playlistinfo \"-1\"\n"},
        {"PlaylistInfoRange", [](MpdConnection *c) { mpdSendPlaylistInfoRange(c, 0, 500); },
         "playlistinfo \"0:500\"\n"},
        {"PlaylistInfoRangeExtremes",
         [](MpdConnection *c) { mpdSendPlaylistInfoRange(c, INT_MIN, INT_MAX); },
         "playlistinfo \"-2147483648:2147483647\"\n"},
        {"PlaylistId", [](MpdConnection *c) { mpdSendPlaylistId(c, INT_MIN); },
         "playlistid " + min + "\n"},
        {"PlChanges", [](MpdConnection *c) { mpdSendPlChanges(c, 4294967297LL); },
         "plchanges \"4294967297\"\n"},
        {"PlChangesMin", [](MpdConnection *c) { mpdSendPlChanges(c, LLONG_MIN); },
         "plchanges \"-9223372036854775808\"\n"},
        {"PlChangesPosId", [](MpdConnection *c) { mpdSendPlChangesPosId(c, LLONG_MIN); },
         "plchangesposid \"-9223372036854775808\"\n"},
        {"PlChangesPosIdMax", [](MpdConnection *c) { mpdSendPlChangesPosId(c, LLONG_MAX); },
         "plchangesposid \"9223372036854775807\"\n"},
        {"Add", [](MpdConnection *c) { mpdSendAdd(c, awkward); }, "add " + esc + "\n"},
        {"AddId", [](MpdConnection *c) { mpdSendAddId(c, awkward); }, "addid " + esc + "\n"},
        {"Delete", [](MpdConnection *c) { mpdSendDelete(c, INT_MIN); }, "delete " + min + "\n"},
        {"DeleteId", [](MpdConnection *c) { mpdSendDeleteId(c, 3); }, "deleteid \"3\"\n"},
        {"Move", [](MpdConnection *c) { mpdSendMove(c, INT_MIN, INT_MIN); },
         "move " + min + " " + min + "\n"},
        {"MoveId", [](MpdConnection *c) { mpdSendMoveId(c, INT_MIN, INT_MIN); },
         "moveid " + min + " " + min + "\n"},
        {"Swap", [](MpdConnection *c) { mpdSendSwap(c, INT_MIN, INT_MIN); },
         "swap " + min + " " + min + "\n"},
        {"SwapId", [](MpdConnection *c) { mpdSendSwapId(c, INT_MIN, INT_MIN); },
         "swapid " + min + " " + min + "\n"},
        {"Shuffle", [](MpdConnection *c) { mpdSendShuffle(c); }, "shuffle\n"},
        {"Clear", [](MpdConnection *c) { mpdSendClear(c); }, "clear\n"},
        {"ListAll", [](MpdConnection *c) { mpdSendListAll(c, ""); }, "listall \"\"\n"},
        {"ListAllInfo", [](MpdConnection *c) { mpdSendListAllInfo(c, awkward); },
         "listallinfo " + esc + "\n"},
        {"LsInfo", [](MpdConnection *c) { mpdSendLsInfo(c, awkward); }, "lsinfo " + esc + "\n"},
        {"Update", [](MpdConnection *c) { mpdSendUpdate(c); }, "update\n"},
        {"UpdatePath", [](MpdConnection *c) { mpdSendUpdatePath(c, awkward); },
         "update " + esc + "\n"},
        {"Save", [](MpdConnection *c) { mpdSendSave(c, awkward); }, "save " + esc + "\n"},
        {"Load", [](MpdConnection *c) { mpdSendLoad(c, awkward); }, "load " + esc + "\n"},
        {"Rm", [](MpdConnection *c) { mpdSendRm(c, awkward); }, "rm " + esc + "\n"},
        {"Rename", [](MpdConnection *c) { mpdSendRename(c, awkward, "\\"); },
         "rename " + esc + " \"\\\\\"\n"},
        {"ListPlaylistInfo", [](MpdConnection *c) { mpdSendListPlaylistInfo(c, awkward); },
         "listplaylistinfo " + esc + "\n"},
        {"ListPlaylist", [](MpdConnection *c) { mpdSendListPlaylist(c, awkward); },
         "listplaylist " + esc + "\n"},
        {"PlaylistClear", [](MpdConnection *c) { mpdSendPlaylistClear(c, awkward); },
         "playlistclear " + esc + "\n"},
        {"PlaylistAdd", [](MpdConnection *c) { mpdSendPlaylistAdd(c, "\"", awkward); },
         "playlistadd \"\\\"\" " + esc + "\n"},
        {"PlaylistMove",
         [](MpdConnection *c) { mpdSendPlaylistMove(c, awkward, INT_MIN, INT_MIN); },
         "playlistmove " + esc + " " + min + " " + min + "\n"},
        {"PlaylistDelete", [](MpdConnection *c) { mpdSendPlaylistDelete(c, awkward, INT_MIN); },
         "playlistdelete " + esc + " " + min + "\n"},
        {"Outputs", [](MpdConnection *c) { mpdSendOutputs(c); }, "outputs\n"},
        {"EnableOutput", [](MpdConnection *c) { mpdSendEnableOutput(c, INT_MIN); },
         "enableoutput " + min + "\n"},
        {"DisableOutput", [](MpdConnection *c) { mpdSendDisableOutput(c, 0); },
         "disableoutput \"0\"\n"},
        {"Commands", [](MpdConnection *c) { mpdSendCommands(c); }, "commands\n"},
        {"NotCommands", [](MpdConnection *c) { mpdSendNotCommands(c); }, "notcommands\n"},
        {"UrlHandlers", [](MpdConnection *c) { mpdSendUrlHandlers(c); }, "urlhandlers\n"},
        {"TagTypes", [](MpdConnection *c) { mpdSendTagTypes(c); }, "tagtypes\n"},
        {"Password", [](MpdConnection *c) { mpdSendPassword(c, awkward); },
         "password " + esc + "\n"},
        {"Status", [](MpdConnection *c) { mpdSendStatus(c); }, "status\n"},
        {"Stats", [](MpdConnection *c) { mpdSendStats(c); }, "stats\n"},
        {"ReadPicture", [](MpdConnection *c) { mpdSendReadPicture(c, awkward, 0); },
         "readpicture " + esc + " \"0\"\n"},
        {"ReadPictureLarge", [](MpdConnection *c) { mpdSendReadPicture(c, "a", 4294967296LL); },
         "readpicture \"a\" \"4294967296\"\n"},
        {"AlbumArt", [](MpdConnection *c) { mpdSendAlbumArt(c, awkward, 8192); },
         "albumart " + esc + " \"8192\"\n"},
    };
}

// Runs every row over one connection, so each command's answer has to be read to its end before
// the next row; a sender called while an answer is outstanding is refused and its line would be
// missing.
TEST_F(CommandTest, EverySenderWritesItsExactLine)
{
    for (const SenderCase &c : senderCases()) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's line, so the comparison below covers this command alone.
        server.clearReceived();
        // Captures what the sender prints while it runs; the drain stays outside, so the echo
        // check concerns sending alone.
        std::string printed = printedBy([&] { c.send(conn); });
        EXPECT_EQ(conn->error, 0) << conn->errorText;
        mpdDrainResponse(conn);
        // Checked a second time because a refusal by the server or a failed read shows up only
        // while the answer is being read.
        EXPECT_EQ(conn->error, 0) << conn->errorText;
        // The server has answered, so it has recorded the whole line.
        EXPECT_EQ(server.received(), c.line);
        // Only the add sender echoes its line, and puts adds a line feed of its own.
        EXPECT_EQ(printed, std::string(c.name) == "Add" ? c.line + "\n" : "");
    }
}

// Every character of the path needs an escape, so 10000 characters must become 20000 bytes. The
// two longest ints after it would be cut off if the buffer were sized from the unescaped text.
TEST_F(CommandTest, ALongEscapedArgumentGrowsTheLineByOneBytePerEscape)
{
    std::string path(5000, '"');
    path += std::string(5000, '\\');
    mpdSendPlaylistMove(conn, path.c_str(), INT_MIN, INT_MIN);
    mpdDrainResponse(conn);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    std::string escaped;
    // Escapes independently of the code under test. Putting a backslash before each character is
    // correct here only because the path holds nothing but quotes and backslashes.
    for (char ch : path)
        escaped += std::string("\\") + ch;
    EXPECT_EQ(server.received(),
              "playlistmove \"" + escaped + "\" \"-2147483648\" \"-2147483648\"\n");
}

// mpdLineSize takes a va_list, which only a variadic function can make, hence this wrapper.
// Arguments must have exactly the type their conversion names, which is why the callers write 5LL
// for %lld.
size_t lineSize(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    size_t size = mpdLineSize(format, args);
    va_end(args);
    return size;
}

// The buffer is exactly the format's own characters, 12 per int, 22 per long long, the
// escaped texts and the terminator: never smaller than the longest line, never larger.
TEST(LineSizeTest, FollowsTheSizingRule)
{
    // The format's own characters are the word, the space, two quotes and the line feed, 8 in all;
    // with 12 for the int and 1 for the terminator that makes 21.
    EXPECT_EQ(lineSize("play \"%i\"\n", 0), 21u);
    // Own characters 11, two ints 24, terminator 1. A conversion such as %i counts for its reserve
    // alone, not for its own two characters as well.
    EXPECT_EQ(lineSize("move \"%i\" \"%i\"\n", 1, 2), 36u);
    // Own characters 13, the long long 22, terminator 1.
    EXPECT_EQ(lineSize("plchanges \"%lld\"\n", 5LL), 36u);
    // The text arrives already escaped and is counted as it stands: a, backslash, quote and b are
    // 4. The 8 is the 7 characters of the format plus the terminator.
    EXPECT_EQ(lineSize("add \"%s\"\n", "a\\\"b"), 4u + 8);
    EXPECT_EQ(lineSize("rename \"%s\" \"%s\"\n", "ab", "cde"), 5u + 14);
    // In the sums with a text, the first number is the text's length and the last covers
    // everything else: here 22 own characters, 24 for two ints and the terminator give 47.
    EXPECT_EQ(lineSize("playlistmove \"%s\" \"%i\" \"%i\"\n", "list", 1, 2), 4u + 47);
    EXPECT_EQ(lineSize("volume %s\n", "+5"), 2u + 9);
    // A bare %s and a quoted one are sized alike; the quotes count among the format's own
    // characters, 9 here before the terminator.
    EXPECT_EQ(lineSize("list %s \"%s\"\n", "artist", "B"), 6u + 1 + 10);
    EXPECT_EQ(lineSize("list %s\n", "album"), 5u + 7);
    // The longest numbers fit: 11 and 20 characters within the 12 and 22 reserved.
    char *line = mpdFormatLine("move \"%i\" \"%lld\"\n", INT_MIN, LLONG_MIN);
    EXPECT_STREQ(line, "move \"-2147483648\" \"-9223372036854775808\"\n");
    // The formatted line is heap memory that belongs to the caller. The check above is an EXPECT,
    // so this is reached even when the text differs.
    free(line);
}

// The answer to status is left unread on purpose. The play command must then be refused before
// anything is written, since its answer could not be told apart from the one still waiting.
TEST_F(CommandTest, ASenderWhileAnAnswerIsOutstandingIsRefusedByTheExchange)
{
    server.setAnswer("status", "state: play\nOK\n");
    mpdSendStatus(conn);
    mpdSendPlayPos(conn, 2);
    EXPECT_EQ(conn->error, MpdErrGeneral);
    EXPECT_STREQ(conn->errorText, "not done processing current command");
    // Draining works with the refusal's error still set. It also makes sure the server has handled
    // status before its record is compared.
    mpdDrainResponse(conn);
    EXPECT_EQ(server.received(), "status\n");
}

// Like SenderCase but with no expected line, because nothing may reach the server.
struct LineFeedCase {
    const char *name;
    std::function<void(MpdConnection *)> send;
};

// A sender with two texts has a row for each, so that the check is shown to cover both arguments
// and not just the first.
TEST_F(CommandTest, TextArgumentsHoldingALineFeedAreRefusedUnwritten)
{
    // A line feed ends a command in the protocol and is not among the characters that escaping
    // alters. Written out, this text would split one command into two lines, the second beginning
    // with clear.
    const char *injected = "song.ogg\"\nclear";
    // The lambdas hold injected by reference, which is sound because the vector lives no longer
    // than this function. The AddId row checks its result as well, since that sender returns an
    // id.
    const std::vector<LineFeedCase> cases = {
        {"VolumeText", [&](MpdConnection *c) { mpdSendVolumeText(c, "+5\nclear"); }},
        {"Add", [&](MpdConnection *c) { mpdSendAdd(c, injected); }},
        {"AddId", [&](MpdConnection *c) { EXPECT_EQ(mpdSendAddId(c, injected), -1); }},
        {"ListAll", [&](MpdConnection *c) { mpdSendListAll(c, injected); }},
        {"ListAllInfo", [&](MpdConnection *c) { mpdSendListAllInfo(c, injected); }},
        {"LsInfo", [&](MpdConnection *c) { mpdSendLsInfo(c, "\n"); }},
        {"UpdatePath", [&](MpdConnection *c) { mpdSendUpdatePath(c, injected); }},
        {"Save", [&](MpdConnection *c) { mpdSendSave(c, injected); }},
        {"Load", [&](MpdConnection *c) { mpdSendLoad(c, injected); }},
        {"Rm", [&](MpdConnection *c) { mpdSendRm(c, injected); }},
        {"RenameFrom", [&](MpdConnection *c) { mpdSendRename(c, injected, "b"); }},
        {"RenameTo", [&](MpdConnection *c) { mpdSendRename(c, "a", injected); }},
        {"ListPlaylistInfo", [&](MpdConnection *c) { mpdSendListPlaylistInfo(c, injected); }},
        {"ListPlaylist", [&](MpdConnection *c) { mpdSendListPlaylist(c, injected); }},
        {"PlaylistClear", [&](MpdConnection *c) { mpdSendPlaylistClear(c, injected); }},
        {"PlaylistAddName", [&](MpdConnection *c) { mpdSendPlaylistAdd(c, injected, "p"); }},
        {"PlaylistAddPath", [&](MpdConnection *c) { mpdSendPlaylistAdd(c, "n", injected); }},
        {"PlaylistMove", [&](MpdConnection *c) { mpdSendPlaylistMove(c, injected, 1, 2); }},
        {"PlaylistDelete", [&](MpdConnection *c) { mpdSendPlaylistDelete(c, injected, 1); }},
        {"Password", [&](MpdConnection *c) { mpdSendPassword(c, "pw\nclear"); }},
        {"ReadPicture", [&](MpdConnection *c) { mpdSendReadPicture(c, injected, 0); }},
        {"AlbumArt", [&](MpdConnection *c) { mpdSendAlbumArt(c, injected, 0); }},
    };
    for (const LineFeedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The capture must stay empty for Add too, so the refusal has to come before that sender's
        // echo.
        std::string printed = printedBy([&] { c.send(conn); });
        EXPECT_EQ(conn->error, MpdErrGeneral);
        EXPECT_STREQ(conn->errorText, "argument contains a line feed");
        EXPECT_EQ(printed, "");
        // Nothing was written, so no answer is outstanding.
        EXPECT_EQ(conn->responseDone, 1);
    }
    // An ordinary command still goes through after all the refusals. The record was not cleared in
    // between, so finding this one line proves that not even part of a refused command was
    // written.
    mpdSendStatus(conn);
    mpdDrainResponse(conn);
    EXPECT_EQ(server.received(), "status\n");
}

// Covers the successful case; the two PasswordFailureTest cases below cover the messages of a send
// that fails. The drain is inside the capture so that printing while the answer is read would be
// noticed too.
TEST_F(CommandTest, ThePasswordReachesOnlyTheWire)
{
    std::string printed = printedBy([&] {
        mpdSendPassword(conn, "s3cr3t");
        mpdDrainResponse(conn);
    });
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(server.received(), "password \"s3cr3t\"\n");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(std::string(conn->errorText).find("s3cr3t"), std::string::npos);
}

// The server greets and then stops reading, so the client's writes fill the socket buffers and
// stall. This needs a script of its own, hence a separate server and a connection that the test
// closes itself.
TEST(PasswordFailureTest, ATimedOutSendKeepsThePasswordOutOfTheMessage)
{
    FakeServer server;
    server.greet().stopReading();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    // Shortened only after the open, so the greeting gets a full second while the stalled send
    // gives up quickly.
    mpdSetTimeout(conn, 0.3f);
    // Far more than the socket buffers of both ends hold, so the write wait runs out.
    std::string password = "s3cr3t" + std::string(32 * 1024 * 1024, 'x');
    std::string printed = printedBy([&] { mpdSendPassword(conn, password.c_str()); });
    EXPECT_EQ(conn->error, MpdErrTimeout);
    EXPECT_EQ(std::string(conn->errorText).find("s3cr3t"), std::string::npos) << conn->errorText;
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(std::string(conn->errorText).rfind("timeout sending command", 0), 0u);
    EXPECT_EQ(printed.find("s3cr3t"), std::string::npos);
    mpdClose(conn);
}

// Reaches the other failure message: here the send call itself fails instead of the wait before it
// running out.
TEST(PasswordFailureTest, AFailedSendKeepsThePasswordOutOfTheMessage)
{
    FakeServer server;
    server.greet().closeConnection();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    // Waits until the server's script, its close included, has run, so that every send below goes
    // to a closed peer.
    ASSERT_TRUE(server.waitFinished());
    // Inside a command list no answer is awaited, so the sender writes until the closed
    // peer's reset makes the send itself fail.
    mpdBeginCommandList(conn);
    // The first write after the peer has closed usually succeeds, because the data is merely
    // queued; the reset comes back afterwards and fails a later write. The pause gives it time to
    // arrive, and 200 tries of 5 ms bound the wait at about a second.
    std::string printed = printedBy([&] {
        for (int attempt = 0; attempt < 200 && conn->error != MpdErrSend; attempt++) {
            mpdSendPassword(conn, "s3cr3t");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    ASSERT_EQ(conn->error, MpdErrSend) << conn->errorText;
    EXPECT_EQ(std::string(conn->errorText).find("s3cr3t"), std::string::npos) << conn->errorText;
    EXPECT_EQ(std::string(conn->errorText).rfind("problems giving command", 0), 0u);
    EXPECT_EQ(printed.find("s3cr3t"), std::string::npos);
    mpdClose(conn);
}

// The answer has no mark between outputs: a record ends when the next outputid line turns up or
// the answer does. The reader therefore has to read one pair too far and keep it.
TEST_F(CommandTest, TwoOutputsInOneAnswer)
{
    server.setAnswer("outputs", "outputid: 0\noutputname: Speakers\noutputenabled: 1\n"
                                "outputid: 1\noutputname: Headphones\noutputenabled: 0\nOK\n");
    mpdSendOutputs(conn);

    MpdOutput *first = mpdNextOutput(conn);
    ASSERT_NE(first, nullptr) << conn->errorText;
    EXPECT_EQ(first->id, 0);
    EXPECT_STREQ(first->name, "Speakers");
    EXPECT_EQ(first->enabled, 1);
    // The second output's id stays current for the next call.
    ASSERT_NE(conn->currentPair, nullptr);
    EXPECT_STREQ(conn->currentPair->key, "outputid");
    EXPECT_STREQ(conn->currentPair->value, "1");
    mpdReleaseOutput(first);

    // Starts from the pair kept by the first call. If that pair were dropped, id 1 would be lost
    // and the name would belong to no output.
    MpdOutput *second = mpdNextOutput(conn);
    ASSERT_NE(second, nullptr) << conn->errorText;
    EXPECT_EQ(second->id, 1);
    EXPECT_STREQ(second->name, "Headphones");
    EXPECT_EQ(second->enabled, 0);
    mpdReleaseOutput(second);

    // Null with no error means the end of the list; null with an error set means that reading
    // failed.
    EXPECT_EQ(mpdNextOutput(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

// Newer servers name each output's plugin; an httpd output streams what the server plays.
TEST_F(CommandTest, AnOutputsPluginIsKeptWhereTheServerNamesIt)
{
    server.setAnswer("outputs", "outputid: 0\noutputname: Stream\nplugin: httpd\noutputenabled: 1\n"
                                "outputid: 1\noutputname: Old\noutputenabled: 1\nOK\n");
    mpdSendOutputs(conn);
    MpdOutput *first = mpdNextOutput(conn);
    ASSERT_NE(first, nullptr) << conn->errorText;
    EXPECT_STREQ(first->plugin, "httpd");
    EXPECT_STREQ(first->name, "Stream");
    mpdReleaseOutput(first);
    MpdOutput *second = mpdNextOutput(conn);
    ASSERT_NE(second, nullptr) << conn->errorText;
    // A missing plugin line leaves null, neither an empty text nor the value of the output before.
    EXPECT_EQ(second->plugin, nullptr);
    mpdReleaseOutput(second);
    EXPECT_EQ(mpdNextOutput(conn), nullptr);
}

// This test sets no answer with outputs in it. A null result with responseDone at 1 shows that the
// reader consumed the closing OK, so the next command may follow without a drain.
TEST_F(CommandTest, AnAnswerWithoutOutputsGivesNone)
{
    mpdSendOutputs(conn);
    EXPECT_EQ(mpdNextOutput(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->responseDone, 1);
}

// Takes the reader through three endings: a record cut off by the next id, which is still
// returned, one broken by a malformed line, and one cut off by an ACK. The last two give null, and
// the connection's error tells which it was.
TEST_F(CommandTest, AnOutputCutShortByAFailureIsReleased)
{
    // The first output has no enabled line and still counts as a whole record. In "broken:line" no
    // space follows the colon, unlike in the other pairs.
    server.setAnswer("outputs", "outputid: 0\noutputname: A\noutputid: 1\noutputname: B\n"
                                "broken:line\noutputenabled: 1\nOK\n");
    mpdSendOutputs(conn);
    MpdOutput *first = mpdNextOutput(conn);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "A");
    mpdReleaseOutput(first);
    // The malformed line fails the second output part way; the sanitizer build checks
    // that the partial record is released.
    EXPECT_EQ(mpdNextOutput(conn), nullptr);
    EXPECT_EQ(conn->error, MpdErrGeneral);
    // With the error still set nothing more is read.
    EXPECT_EQ(mpdNextOutput(conn), nullptr);
    EXPECT_EQ(conn->responseDone, 0);
    // The failure left the rest of the answer unread, so it has to be drained before outputs can
    // be sent again.
    mpdDrainResponse(conn);

    // The id line has already begun a record when the ACK arrives; the caller must get null and
    // not an output without a name.
    server.setAnswer("outputs", "outputid: 0\nACK [5@0] {outputs} denied\n");
    mpdSendOutputs(conn);
    EXPECT_EQ(mpdNextOutput(conn), nullptr);
    EXPECT_EQ(conn->error, MpdErrAck);
}

// mpdSendAddId both sends the command and reads the id from its answer. The answer table is keyed
// by the whole line without its line feed, quotes included.
TEST_F(CommandTest, AddIdReadsTheNewSongsId)
{
    server.setAnswer("addid \"a.ogg\"", "Id: 17\nOK\n");
    EXPECT_EQ(mpdSendAddId(conn, "a.ogg"), 17);
    EXPECT_EQ(conn->error, 0);
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->responseDone, 1);
}

// The 50 is taken from the bracket of the ACK, where the number before the @ is the error code and
// the one after it the position in a command list.
TEST_F(CommandTest, AddIdAfterAnAckIsMinusOne)
{
    server.setAnswer("addid \"missing.ogg\"", "ACK [50@0] {addid} No such song\n");
    EXPECT_EQ(mpdSendAddId(conn, "missing.ogg"), -1);
    EXPECT_EQ(conn->error, MpdErrAck);
    EXPECT_EQ(conn->errorCode, 50);
}

TEST_F(CommandTest, AddIdRefusedByTheExchangeLeavesTheOutstandingAnswerUnread)
{
    // An id read from another command's answer would be a wrong result.
    server.setAnswer("currentsong", "file: a.ogg\nId: 5\nOK\n");
    // This answer holds an Id line too, so an addid that read on after being refused would return
    // 5 as if it were the new song's id.
    mpdSendCurrentSong(conn);
    EXPECT_EQ(mpdSendAddId(conn, "b.ogg"), -1);
    EXPECT_EQ(conn->error, MpdErrGeneral);
    EXPECT_STREQ(conn->errorText, "not done processing current command");
    // The song is still complete although the error is set, which shows that the refused call
    // consumed none of the pending answer.
    MpdEntity *entity = mpdNextEntity(conn);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->song->id, 5);
    mpdReleaseEntity(entity);
    mpdDrainResponse(conn);
    EXPECT_EQ(server.received(), "currentsong\n");
}

// An update answer without an updating_db line is no failure: the reader gives 0 and leaves the
// error clear.
TEST_F(CommandTest, UpdateIdIsTheJobNumberOrZero)
{
    server.setAnswer("update", "updating_db: 3\nOK\n");
    mpdSendUpdate(conn);
    EXPECT_EQ(mpdReadUpdateId(conn), 3);
    mpdDrainResponse(conn);

    // With a path the line differs from plain update, so it needs its own entry in the table.
    server.setAnswer("update \"music\"", "OK\n");
    mpdSendUpdatePath(conn, "music");
    EXPECT_EQ(mpdReadUpdateId(conn), 0);
    EXPECT_EQ(conn->error, 0);
}

// command serves as both the table key and the trace label. next returns a heap text that the
// caller frees, or null at the end, and key names the pairs whose values it must pick out.
struct NameListCase {
    const char *command;
    std::function<void(MpdConnection *)> send;
    std::function<char *(MpdConnection *)> next;
    const char *key;
};

// The answer puts a foreign pair between the two wanted ones, so a reader that stopped at, or
// returned, whatever came next would fail. Both command lists share one reader because their
// answers use the same key.
TEST_F(CommandTest, NameListsReturnTheValuesOfTheirKey)
{
    const std::vector<NameListCase> cases = {
        {"commands", mpdSendCommands, mpdNextCommand, "command"},
        {"notcommands", mpdSendNotCommands, mpdNextCommand, "command"},
        {"urlhandlers", mpdSendUrlHandlers, mpdNextHandler, "handler"},
        {"tagtypes", mpdSendTagTypes, mpdNextTagType, "tagtype"},
    };
    for (const NameListCase &c : cases) {
        SCOPED_TRACE(c.command);
        server.setAnswer(c.command,
                         std::string(c.key) + ": one\nother: x\n" + c.key + ": two\nOK\n");
        c.send(conn);
        for (const char *expected : {"one", "two"}) {
            char *value = c.next(conn);
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value, expected);
            free(value);
        }
        // This last call also reads the closing OK. The loop has no drain, so without it the next
        // row's command would be refused.
        EXPECT_EQ(c.next(conn), nullptr);
        EXPECT_EQ(conn->error, 0);
    }
}

} // namespace
