// A hostile server, one fault per row: the client ends with the right result or error,
// within its bounded waits, and (in the sanitizer build) without a leak.
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{

const float ioTimeout = 0.3f;
const std::string greeting = "OK MPD 0.13.0\n";
const std::string statusPlay = "volume: 80\nrepeat: 0\nrandom: 1\nplaylist: 42\nplaylistlength: 3\n"
                               "xfade: 0\nstate: play\nsong: 1\nsongid: 7\ntime: 12:300\n"
                               "bitrate: 192\naudio: 44100:16:2\nOK\n";

struct HostileCase {
    const char *name;
    // What the server does.
    std::function<void(FakeServer &)> script;
    // What the client does once connected, checking its results on the way.
    std::function<void(MpdConnection *)> exercise;
    // The error left on the connection at the end, and the start of its text.
    int error;
    std::string text;
    // Bound on the whole run, waits included.
    double seconds;
};

// The whole literal, NUL bytes included.
template <size_t N> std::string bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

void readNoStatus(MpdConnection *conn)
{
    mpdSendStatus(conn);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    MpdStatus *status = mpdReadStatus(conn);
    EXPECT_EQ(status, nullptr);
    mpdReleaseStatus(status);
}

// A failure that ends the exchange leaves the answer complete.
void readNoStatusToTheEnd(MpdConnection *conn)
{
    readNoStatus(conn);
    EXPECT_EQ(conn->responseDone, 1);
}

// Reads one status and hands it to `check`.
void readStatus(MpdConnection *conn, const std::function<void(const MpdStatus &)> &check)
{
    mpdSendStatus(conn);
    ASSERT_EQ(conn->error, 0) << conn->errorText;
    MpdStatus *status = mpdReadStatus(conn);
    ASSERT_NE(status, nullptr) << conn->errorText;
    check(*status);
    mpdReleaseStatus(status);
}

void nothing(MpdConnection *) {}

// Writes a command list of long lines until a write fails, at most `limit` of them.
void writeUntilFailure(MpdConnection *conn, const std::string &line, int limit)
{
    mpdBeginCommandList(conn);
    for (int i = 0; i < limit && conn->error == 0; i++)
        mpdSendCommand(conn, line.c_str());
}

std::string songs(int count)
{
    std::string answer;
    answer.reserve((size_t)count * 48);
    char line[96];
    for (int i = 0; i < count; i++) {
        snprintf(line, sizeof line, "file: dir/song%06d.mp3\nTime: 1\nPos: %d\nId: %d\n", i, i,
                 i + 1);
        answer += line;
    }
    return answer + "OK\n";
}

const HostileCase cases[] = {
    {"OneByteAtATime",
     [](FakeServer &s) {
         s.sendInPieces(greeting, 1, 2).expect("status\n").sendInPieces(statusPlay, 1, 1).hold();
     },
     [](MpdConnection *conn) {
         readStatus(conn, [](const MpdStatus &status) {
             EXPECT_EQ(status.state, MpdStatePlay);
             EXPECT_EQ(status.volume, 80);
             EXPECT_EQ(status.timeElapsed, 12);
             EXPECT_EQ(status.timeTotal, 300);
             EXPECT_EQ(status.audioChannels, 2);
         });
         EXPECT_EQ(conn->responseDone, 1);
     },
     0, "", 10},
    // 50,000 bytes and the line feed do not fit the buffer.
    {"LineOfFiftyThousandBytes",
     [](FakeServer &s) {
         s.greet().answer("status\n",
                          "state: play\nerror: " + std::string(50000 - 7, 'x') + "\nOK\n");
         s.hold();
     },
     readNoStatusToTheEnd, MpdErrOverrun, "buffer overrun", 5},
    // One byte less fits exactly, after the consumed bytes are moved out of the way.
    {"LineThatJustFits",
     [](FakeServer &s) {
         s.greet().answer("status\n",
                          "state: play\nerror: " + std::string(49999 - 7, 'x') + "\nOK\n");
         s.hold();
     },
     [](MpdConnection *conn) {
         readStatus(conn, [](const MpdStatus &status) {
             ASSERT_NE(status.error, nullptr);
             EXPECT_EQ(strlen(status.error), 49999u - 7);
         });
     },
     0, "", 5},
    {"ClosedInTheMiddleOfTheGreeting",
     [](FakeServer &s) { s.send("OK MPD 0.1").closeConnection(); }, nothing, MpdErrNoGreeting,
     "problems getting a response from \"127.0.0.1\" on port ", 5},
    {"ClosedInTheMiddleOfALine",
     [](FakeServer &s) { s.greet().answer("status\n", "volume: 5\nstate: pl").closeConnection(); },
     readNoStatusToTheEnd, MpdErrClosed, "connection closed", 5},
    {"ClosedInTheMiddleOfAnAnswer",
     [](FakeServer &s) {
         s.greet().answer("status\n", "volume: 5\nstate: play\n").closeConnection();
     },
     readNoStatusToTheEnd, MpdErrClosed, "connection closed", 5},
    {"SilentBeforeTheGreeting", [](FakeServer &s) { s.hold(); }, nothing, MpdErrNoGreeting,
     "timeout in attempting to get a response", 5},
    {"SilentAfterTheGreeting", [](FakeServer &s) { s.greet().hold(); }, readNoStatusToTheEnd,
     MpdErrTimeout, "connection timeout", 5},
    // A command list is written without reading, so the socket's buffers fill up.
    {"StopsReading", [](FakeServer &s) { s.greet().stopReading(); },
     [](MpdConnection *conn) {
         writeUntilFailure(conn, "add \"" + std::string(4000, 'a') + "\"\n", 100000);
     },
     MpdErrTimeout, "timeout sending command \"add \"aaaa", 10},
    // Writing to a closed peer is an error to report, not a signal that ends the program.
    {"GoneWhileTheClientWrites", [](FakeServer &s) { s.greet().closeConnection(); },
     [](MpdConnection *conn) { writeUntilFailure(conn, "status\n", 100000); }, MpdErrSend,
     "problems giving command \"status\n\"", 10},
    {"GarbageAndNulBytes",
     [](FakeServer &s) {
         s.greet().answer("status\n", bytes("state: play\nvolume: 5\0junk\n\x01\x02\x7f: "
                                            "\xff\xfe\x00\x01\nsong: 2\nOK\n"));
         s.hold();
     },
     [](MpdConnection *conn) {
         readStatus(conn, [](const MpdStatus &status) {
             EXPECT_EQ(status.state, MpdStatePlay);
             EXPECT_EQ(status.volume, 5);
             EXPECT_EQ(status.song, 2);
         });
         EXPECT_EQ(conn->responseDone, 1);
     },
     0, "", 5},
    // A line of NUL bytes has no colon: the status ends there and the rest is drained, after
    // which the connection serves the next command.
    {"NulLineInTheMiddleOfAnAnswer",
     [](FakeServer &s) {
         s.greet().answer("status\n", bytes("state: stop\n\0\0\0\nsong: 3\nOK\n"));
         s.answer("status\n", statusPlay).hold();
     },
     [](MpdConnection *conn) {
         readStatus(conn, [](const MpdStatus &status) {
             EXPECT_EQ(status.state, MpdStateStop);
             EXPECT_EQ(status.song, 0);
         });
         EXPECT_EQ(conn->responseDone, 0);
         mpdDrainResponse(conn);
         EXPECT_EQ(conn->error, 0) << conn->errorText;
         readStatus(conn, [](const MpdStatus &status) { EXPECT_EQ(status.state, MpdStatePlay); });
     },
     0, "", 5},
    {"GarbageGreeting", [](FakeServer &s) { s.send(bytes("\0\xff\xfeOK MPD 0.13.0\n")).hold(); },
     nothing, MpdErrBadGreeting, "mpd not running on port ", 5},
    {"KeyWithoutTheSpace",
     [](FakeServer &s) { s.greet().answer("status\n", "state:play\nOK\n").hold(); },
     [](MpdConnection *conn) {
         // A malformed line is consumed without ending the answer; draining reads on to "OK"
         // and keeps the error.
         readNoStatus(conn);
         EXPECT_EQ(conn->responseDone, 0);
         mpdDrainResponse(conn);
         EXPECT_EQ(conn->responseDone, 1);
     },
     MpdErrGeneral, "error parsing: state:play", 5},
    // An ACK line far longer than the error text is cut, and its numbers are still read.
    {"HugeAckLine",
     [](FakeServer &s) {
         s.greet().answer("status\n", "ACK [5@0] {status} " + std::string(40000, 'x') + "\n");
         s.hold();
     },
     [](MpdConnection *conn) {
         readNoStatusToTheEnd(conn);
         EXPECT_EQ(strlen(conn->errorText), (size_t)MpdErrorTextSize - 1);
         EXPECT_EQ(conn->errorCode, 5);
         EXPECT_EQ(conn->errorAt, 0);
     },
     MpdErrAck, "ACK [5@0] {status} xxx", 5},
    // Tags are bytes: invalid UTF-8 comes through exactly; a NUL byte ends the value.
    {"InvalidUtf8InTags",
     [](FakeServer &s) {
         s.greet().answer("currentsong\n", bytes("file: \xff\xfe.mp3\nTitle: \xc3(\nArtist: "
                                                 "\xed\xa0\x80\nAlbum: ok\0hidden\nOK\n"));
         s.hold();
     },
     [](MpdConnection *conn) {
         mpdSendCurrentSong(conn);
         MpdEntity *entity = mpdNextEntity(conn);
         ASSERT_NE(entity, nullptr) << conn->errorText;
         ASSERT_EQ(entity->kind, MpdEntitySong);
         EXPECT_STREQ(entity->song->file, "\xff\xfe.mp3");
         EXPECT_STREQ(entity->song->title, "\xc3(");
         EXPECT_STREQ(entity->song->artist, "\xed\xa0\x80");
         EXPECT_STREQ(entity->song->album, "ok");
         mpdReleaseEntity(entity);
         EXPECT_EQ(mpdNextEntity(conn), nullptr);
         EXPECT_EQ(conn->responseDone, 1);
     },
     0, "", 5},
    {"TwoHundredThousandEntities",
     [](FakeServer &s) { s.greet().answer("playlistinfo \"-1\"\n", songs(200000)).hold(); },
     [](MpdConnection *conn) {
         mpdSendPlaylistInfo(conn, -1);
         int count = 0;
         int lastPos = -1;
         bool inOrder = true;
         while (MpdEntity *entity = mpdNextEntity(conn)) {
             inOrder = inOrder && entity->kind == MpdEntitySong && entity->song->pos == count &&
                       entity->song->id == count + 1;
             lastPos = entity->song->pos;
             count++;
             mpdReleaseEntity(entity);
         }
         EXPECT_EQ(count, 200000) << conn->errorText;
         EXPECT_EQ(lastPos, 199999);
         EXPECT_TRUE(inOrder);
         EXPECT_EQ(conn->responseDone, 1);
     },
     0, "", 120},
};

void PrintTo(const HostileCase &c, std::ostream *out)
{
    *out << c.name;
}

class HostileServer : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileServer, EndsWithTheRightResultWithinTheWaits)
{
    const HostileCase &c = GetParam();
    FakeServer server;
    c.script(server);
    server.start();

    auto begin = std::chrono::steady_clock::now();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), ioTimeout);
    // Rows that fail the open itself have nothing to exercise.
    if (c.error == 0) {
        ASSERT_EQ(conn->error, 0) << conn->errorText;
    }
    if (conn->error == 0)
        c.exercise(conn);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    EXPECT_EQ(conn->error, c.error) << conn->errorText;
    EXPECT_EQ(std::string(conn->errorText).compare(0, c.text.size(), c.text), 0) << conn->errorText;
    EXPECT_LT(took, c.seconds);
    mpdClose(conn);
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileServer, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<HostileCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
