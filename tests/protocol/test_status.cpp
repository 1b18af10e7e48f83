// Status, statistics and count answers: defaults, value parsing and the readers' null cases.
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"
#include "tests/support/tableconnection.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A connection to a fake server that answers every command from its answer table.
class StatusTest : public TableConnectionTest
{
protected:
    // Sends "status" to a server that answers it with `answer`, and reads the record.
    MpdStatus *statusFor(const std::string &answer)
    {
        // The answer is set anew on each call, so one test can read several different answers over
        // the same connection.
        server.setAnswer("status", answer);
        mpdSendStatus(conn);
        // This is an EXPECT because an ASSERT can't be used in a function that returns a value.
        // Callers check the returned pointer themselves, since null is the right result for some
        // answers.
        EXPECT_EQ(conn->error, 0) << conn->errorText;
        return mpdReadStatus(conn);
    }
};

TEST_F(StatusTest, OnlyAStateLineLeavesEveryOtherFieldAtItsDefault)
{
    // Volume, playlist length, playlist version and crossfade start at -1, so a missing line can
    // be told from a reported 0. The other numbers start at 0, where the two look the same.
    MpdStatus *status = statusFor("state: stop\nOK\n");
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->volume, -1);
    EXPECT_EQ(status->repeat, 0);
    EXPECT_EQ(status->random, 0);
    EXPECT_EQ(status->playlistLength, -1);
    EXPECT_EQ(status->playlistVersion, -1);
    EXPECT_EQ(status->state, MpdStateStop);
    EXPECT_EQ(status->xfade, -1);
    EXPECT_EQ(status->song, 0);
    EXPECT_EQ(status->songId, 0);
    EXPECT_EQ(status->timeElapsed, 0);
    EXPECT_EQ(status->timeTotal, 0);
    EXPECT_EQ(status->bitrate, 0);
    EXPECT_EQ(status->audioRate, 0);
    EXPECT_EQ(status->audioBits, 0);
    EXPECT_EQ(status->audioChannels, 0);
    EXPECT_EQ(status->updatingDb, 0);
    EXPECT_EQ(status->error, nullptr);
    EXPECT_EQ(conn->responseDone, 1);
    EXPECT_EQ(server.received(), "status\n");
    mpdReleaseStatus(status);
}

TEST_F(StatusTest, AFullAnswerFillsEveryField)
{
    // Two keys are easily mixed up: "playlist" carries the version, 42 here, and "playlistlength"
    // the number of entries, 7. The time line holds the elapsed seconds first and the total after
    // the colon.
    MpdStatus *status = statusFor("volume: 80\nrepeat: 1\nrandom: 1\nplaylist: 42\n"
                                  "playlistlength: 7\nxfade: 3\nstate: play\nsong: 2\n"
                                  "songid: 19\ntime: 61:245\nbitrate: 192\naudio: 44100:16:2\n"
                                  "updating_db: 5\nerror: problems decoding\nOK\n");
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->volume, 80);
    EXPECT_EQ(status->repeat, 1);
    EXPECT_EQ(status->random, 1);
    EXPECT_EQ(status->playlistVersion, 42);
    EXPECT_EQ(status->playlistLength, 7);
    EXPECT_EQ(status->xfade, 3);
    EXPECT_EQ(status->state, MpdStatePlay);
    EXPECT_EQ(status->song, 2);
    EXPECT_EQ(status->songId, 19);
    EXPECT_EQ(status->timeElapsed, 61);
    EXPECT_EQ(status->timeTotal, 245);
    EXPECT_EQ(status->bitrate, 192);
    EXPECT_EQ(status->audioRate, 44100);
    EXPECT_EQ(status->audioBits, 16);
    EXPECT_EQ(status->audioChannels, 2);
    EXPECT_EQ(status->updatingDb, 5);
    ASSERT_NE(status->error, nullptr);
    EXPECT_STREQ(status->error, "problems decoding");
    mpdReleaseStatus(status);
}

// One status line (after "state: play") and the field it should leave as given.
struct ValueCase {
    const char *line;
    // A pointer to member lets a single test body check a different field in each case.
    int MpdStatus::*field;
    int expected;
};

class StatusValueTest : public StatusTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(StatusValueTest, ParsesTheValue)
{
    const ValueCase &c = GetParam();
    // The state line has to be there, as an answer without one is refused and gives no record to
    // look at.
    MpdStatus *status = statusFor(std::string("state: play\n") + c.line + "\nOK\n");
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->*c.field, c.expected) << c.line;
    EXPECT_EQ(conn->error, 0);
    mpdReleaseStatus(status);
}

// Numbers too big for an int keep their low 32 bits: 99999999999 - 23 * 4294967296 = 1215752191.
// The 23-digit values first stop at the limits of a 64-bit long, whose low halves read as -1 for
// the highest and 0 for the lowest. An audio line needs at least a rate and a bit depth:
// "44100:16" fills both, while "44100" alone leaves the rate at 0.
INSTANTIATE_TEST_SUITE_P(
    Values, StatusValueTest,
    ::testing::Values(ValueCase{"time: 12:300", &MpdStatus::timeElapsed, 12},
                      ValueCase{"time: 12:300", &MpdStatus::timeTotal, 300},
                      // A time without a total, or without a colon, leaves both fields.
                      ValueCase{"time: 12:", &MpdStatus::timeElapsed, 0},
                      ValueCase{"time: 12:", &MpdStatus::timeTotal, 0},
                      ValueCase{"time: 12", &MpdStatus::timeElapsed, 0},
                      ValueCase{"audio: 44100:16:2", &MpdStatus::audioChannels, 2},
                      ValueCase{"audio: 44100:16", &MpdStatus::audioRate, 44100},
                      ValueCase{"audio: 44100:16", &MpdStatus::audioBits, 16},
                      ValueCase{"audio: 44100:16", &MpdStatus::audioChannels, 0},
                      ValueCase{"audio: 44100:16:", &MpdStatus::audioChannels, 0},
                      ValueCase{"audio: 44100", &MpdStatus::audioRate, 0},
                      ValueCase{"audio: 48000:24:1", &MpdStatus::audioRate, 48000},
                      // Numbers are read as atoi reads them, never rejected.
                      ValueCase{"volume: -5", &MpdStatus::volume, -5},
                      ValueCase{"volume:  +42", &MpdStatus::volume, 42},
                      ValueCase{"volume: 7abc", &MpdStatus::volume, 7},
                      ValueCase{"volume: abc", &MpdStatus::volume, 0},
                      ValueCase{"volume: ", &MpdStatus::volume, 0},
                      ValueCase{"volume: 99999999999", &MpdStatus::volume, 1215752191},
                      ValueCase{"volume: 99999999999999999999999", &MpdStatus::volume, -1},
                      ValueCase{"volume: -99999999999999999999999", &MpdStatus::volume, 0},
                      ValueCase{"volume: -2147483648", &MpdStatus::volume, INT_MIN},
                      // Keys are compared exactly; unknown ones have no effect.
                      ValueCase{"Volume: 5", &MpdStatus::volume, -1},
                      ValueCase{"volume_new: 5", &MpdStatus::volume, -1},
                      ValueCase{"nextsong: 4", &MpdStatus::song, 0}));

struct StateCase {
    const char *value;
    int state;
};

class StatusStateTest : public StatusTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(StatusStateTest, MapsTheStateValue)
{
    MpdStatus *status = statusFor(std::string("state: ") + GetParam().value + "\nOK\n");
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->state, GetParam().state);
    mpdReleaseStatus(status);
}

// The value must match in full and in case, so "Play" and "paused" are both unknown. An empty
// value still counts as a state line: the record is returned with the unknown state instead of
// being refused.
INSTANTIATE_TEST_SUITE_P(
    States, StatusStateTest,
    ::testing::Values(StateCase{"play", MpdStatePlay}, StateCase{"stop", MpdStateStop},
                      StateCase{"pause", MpdStatePause}, StateCase{"Play", MpdStateUnknown},
                      StateCase{"paused", MpdStateUnknown}, StateCase{"", MpdStateUnknown}));

TEST_F(StatusTest, PlaylistVersionsAboveTheIntRangeStayDistinct)
{
    // The version is read as a 32-bit number: above 2^31 it wraps, yet consecutive
    // versions still differ, so the application still sees the playlist change.
    const char *versions[] = {"2147483646", "2147483647", "2147483648",
                              "2147483649", "4294967295", "4294967296"};
    // From 2147483648 on, 4294967296 is taken off: 2147483648 becomes -2147483648 and 4294967295
    // becomes -1. 4294967296 itself comes back as 0.
    const long long expected[] = {2147483646LL,  2147483647LL, -2147483648LL,
                                  -2147483647LL, -1LL,         0LL};
    // Starting from -1, the default of a missing version, makes the first comparison show that a
    // version was really read.
    long long previous = -1;
    for (size_t i = 0; i < sizeof versions / sizeof versions[0]; i++) {
        MpdStatus *status =
            statusFor(std::string("state: play\nplaylist: ") + versions[i] + "\nOK\n");
        ASSERT_NE(status, nullptr) << conn->errorText;
        EXPECT_EQ(status->playlistVersion, expected[i]) << versions[i];
        EXPECT_NE(status->playlistVersion, previous) << versions[i];
        previous = status->playlistVersion;
        mpdReleaseStatus(status);
    }
}

TEST_F(StatusTest, ARepeatedErrorLineKeepsTheLastText)
{
    // The error lines stand on both sides of the state line, so this also shows that a reader does
    // not depend on the order of the keys.
    MpdStatus *status = statusFor("error: first\nstate: play\nerror: second\nOK\n");
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->error, "second");
    mpdReleaseStatus(status);
}

TEST_F(StatusTest, AnAnswerWithoutAStateLineIsRefused)
{
    // The second answer has valid fields but no state, and it is refused just like the empty one.
    // The second pass also needs the old error to be cleared by sending, because statusFor expects
    // no error at that point.
    for (const char *answer : {"OK\n", "volume: 50\nrepeat: 0\nOK\n"}) {
        EXPECT_EQ(statusFor(answer), nullptr) << answer;
        EXPECT_EQ(conn->error, MpdErrGeneral);
        EXPECT_STREQ(conn->errorText, "state not found");
        // The answer was read to its end before it was refused, so the next command can be sent at
        // once.
        EXPECT_EQ(conn->responseDone, 1);
    }
}

TEST_F(StatusTest, AnAckAnswerGivesNull)
{
    // In "ACK [5@0]" the number before the @ is the server's error code, which ends up in
    // errorCode. The one after it is the position of the failed command in a command list.
    EXPECT_EQ(statusFor("ACK [5@0] {status} no permission\n"), nullptr);
    EXPECT_EQ(conn->error, MpdErrAck);
    EXPECT_EQ(conn->errorCode, 5);
    EXPECT_EQ(conn->responseDone, 1);
}

TEST_F(StatusTest, AnAckAfterSomeLinesReleasesThePartialRecord)
{
    // Two fields were already read when the ACK arrives. The caller still gets null, so it has no
    // half-filled record to use or release.
    EXPECT_EQ(statusFor("volume: 50\nstate: play\nACK [2@0] {status} broken\n"), nullptr);
    EXPECT_EQ(conn->error, MpdErrAck);
}

TEST_F(StatusTest, ASecondReadOfACompleteAnswerGivesNullWithoutError)
{
    MpdStatus *status = statusFor("state: pause\nOK\n");
    ASSERT_NE(status, nullptr);
    mpdReleaseStatus(status);
    // With the answer already complete, null does not mean failure. The missing state is not
    // reported either, since there was no answer left to look through.
    EXPECT_EQ(mpdReadStatus(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
    EXPECT_STREQ(conn->errorText, "");
}

TEST_F(StatusTest, APairAlreadyCurrentIsTheFirstElement)
{
    server.setAnswer("status", "volume: 65\nstate: play\nOK\n");
    mpdSendStatus(conn);
    // This reads "volume: 65" ahead and leaves it as the current pair. The reader has to take that
    // pair before it fetches another, or the volume would stay at -1.
    mpdReadElement(conn);
    ASSERT_NE(conn->currentPair, nullptr);
    MpdStatus *status = mpdReadStatus(conn);
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->volume, 65);
    mpdReleaseStatus(status);
}

TEST_F(StatusTest, ReleasingNullDoesNothing)
{
    // There is nothing to compare: the test passes if the call returns.
    mpdReleaseStatus(nullptr);
}

TEST_F(StatusTest, StatsFillEveryFieldAndSkipUnknownKeys)
{
    // The line "newcounter" has no field in the record; it must be passed over without an error,
    // so that a server with more counters can still be read.
    server.setAnswer("stats", "artists: 12\nalbums: 30\nsongs: 400\nuptime: 3600\n"
                              "db_update: 1200000000\nplaytime: 77\ndb_playtime: 99999\n"
                              "newcounter: 5\nOK\n");
    mpdSendStats(conn);
    MpdStats *stats = mpdReadStats(conn);
    ASSERT_NE(stats, nullptr) << conn->errorText;
    EXPECT_EQ(stats->artists, 12);
    EXPECT_EQ(stats->albums, 30);
    EXPECT_EQ(stats->songs, 400);
    EXPECT_EQ(stats->uptime, 3600);
    EXPECT_EQ(stats->dbUpdate, 1200000000);
    EXPECT_EQ(stats->playtime, 77);
    EXPECT_EQ(stats->dbPlaytime, 99999);
    EXPECT_EQ(server.received(), "stats\n");
    mpdReleaseStats(stats);

    // As with the status, a second read after the final OK gives null and sets no error.
    EXPECT_EQ(mpdReadStats(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

TEST_F(StatusTest, EmptyStatsAreAllZero)
{
    // No answer is set for this command, so the record has no values to take. Unlike the status,
    // statistics have no required line, and their fields start at 0 and not at -1.
    mpdSendStats(conn);
    MpdStats *stats = mpdReadStats(conn);
    ASSERT_NE(stats, nullptr) << conn->errorText;
    EXPECT_EQ(stats->artists, 0);
    EXPECT_EQ(stats->dbPlaytime, 0);
    mpdReleaseStats(stats);
}

TEST_F(StatusTest, StatsAndCountGiveNullAfterAnAck)
{
    // The ACK comes after a valid line, so the reader has to give up a record it has already begun
    // to fill.
    server.setAnswer("stats", "artists: 1\nACK [4@0] {stats} denied\n");
    mpdSendStats(conn);
    EXPECT_EQ(mpdReadStats(conn), nullptr);
    EXPECT_EQ(conn->error, MpdErrAck);

    // The key must match the line that the three calls below build together, quotes included.
    server.setAnswer("count artist \"X\"", "ACK [2@0] {count} bad\n");
    mpdBeginCount(conn);
    mpdAddSearchTerm(conn, MpdTagArtist, "X");
    mpdSubmitSearch(conn);
    EXPECT_EQ(mpdReadCountStats(conn), nullptr);
    EXPECT_EQ(conn->error, MpdErrAck);
}

TEST_F(StatusTest, CountReadsSongsAndPlaytime)
{
    // The "artists" line belongs to the statistics; the count reader has no field for it and skips
    // it.
    server.setAnswer("count", "songs: 3\nplaytime: 721\nartists: 9\nOK\n");
    // A count without terms is sent as the bare word, which is the key set above.
    mpdBeginCount(conn);
    mpdSubmitSearch(conn);
    MpdCountStats *count = mpdReadCountStats(conn);
    ASSERT_NE(count, nullptr) << conn->errorText;
    EXPECT_EQ(count->songs, 3);
    EXPECT_EQ(count->playtime, 721);
    mpdReleaseCountStats(count);
    EXPECT_EQ(mpdReadCountStats(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

// Inside an ok command list a reader stops at the separator of its command, and reads
// nothing more until the caller moves on to the next command's answer.
TEST(StatusListTest, ReadersStopAtTheSeparatorOfTheirCommand)
{
    FakeServer server;
    // The lines inside the list get no answer of their own. Everything goes out at the end of the
    // list: each list_OK closes the answer of one command, and the last OK closes the whole list.
    server.greet().serve([](const std::string &line) -> std::string {
        if (line == "command_list_end")
            return "state: play\nvolume: 10\nlist_OK\nartists: 3\nlist_OK\nOK\n";
        return "";
    });
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    ASSERT_EQ(conn->error, 0) << conn->errorText;

    // Inside a list, two commands may be sent without reading in between, which would be refused
    // outside it. The answers can be read once the list has been ended.
    mpdBeginCommandListOk(conn);
    mpdSendStatus(conn);
    mpdSendStats(conn);
    mpdEndCommandList(conn);
    ASSERT_EQ(conn->error, 0) << conn->errorText;

    MpdStatus *status = mpdReadStatus(conn);
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->volume, 10);
    mpdReleaseStatus(status);
    // The reader still stands at the first list_OK, so it gives null without an error and does not
    // run on into the statistics.
    EXPECT_EQ(mpdReadStats(conn), nullptr);
    EXPECT_EQ(conn->error, 0);

    // A result of 0 means that the connection has moved past the separator, and the "artists" line
    // is next to be read.
    EXPECT_EQ(mpdAdvanceListOk(conn), 0);
    MpdStats *stats = mpdReadStats(conn);
    ASSERT_NE(stats, nullptr) << conn->errorText;
    EXPECT_EQ(stats->artists, 3);
    mpdReleaseStats(stats);
    // The second list_OK and the final OK are still unread here. Draining takes both, after which
    // the response counts as done.
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    EXPECT_EQ(conn->responseDone, 1);
    mpdClose(conn);
}

} // namespace
