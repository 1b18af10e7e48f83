// The protocol client against a real MPD-protocol server (mopidy): every command that the
// server supports, each checked by reading the server's state back on the test's own socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "protocol/mpd.h"
#include "tests/interop/mopidypeer.h"

namespace
{

// What a test needs of a song entity, copied out so that the entity can be released.
struct Song {
    // Absent tags and empty ones both end up as empty strings here, because readEntities() passes
    // each pointer through text().
    std::string file, artist, title, album, track, date, genre;
    // These keep the difference between a null pointer and an empty string that text() loses. The
    // tests of "plchangesposid" and "listall" need it to show that a field was absent from the
    // answer.
    bool hasFile = false, hasTitle = false;
    int time = -1, pos = -1, id = -1;
};

// One answer sorted by kind. Within each list the server's order is kept, but how songs,
// directories and playlists were interleaved is lost.
struct Entities {
    std::vector<Song> songs;
    std::vector<std::string> directories;
    std::vector<std::string> playlists;
};

// Building a std::string from a null pointer is undefined, and the client leaves a field null when
// the answer did not carry it, so null becomes an empty string here.
std::string text(const char *value)
{
    return value != nullptr ? value : "";
}

// Each test drives two connections: conn is the client under test, and mopidy().ask() is the
// reference that sets up state and reads it back. A fault in the client's parsing therefore cannot
// hide itself, as the expected values do not pass through it.
class MopidyProtocol : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests count on starting with an empty queue and a stopped player.
        // AddAndAddIdAppendToTheQueue, for instance, expects exactly its own two songs in the
        // queue. So this comes before anything else.
        mopidy().reset();
        // Generous: the server answers in milliseconds, but a loaded machine running both
        // builds' suites can stall it for a while.
        conn = mpdOpen("127.0.0.1", mopidy().port(), 10.0f);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a connection
        // that did not open. TearDown still runs and closes it.
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    }

    void TearDown() override
    {
        // gtest calls TearDown after a failed SetUp too, and conn is still null if SetUp ended
        // before the assignment.
        if (conn != nullptr)
            mpdClose(conn);
    }

    // Puts the first `count` songs of the library in the queue, through the test's socket.
    std::vector<int> queueSongs(size_t count)
    {
        // ASSERT macros work only in functions that return void, so this one records the failure
        // and goes on. The second condition of the loop then keeps the index inside the library.
        EXPECT_GE(mopidy().libraryUris().size(), count);
        for (size_t i = 0; i < count && i < mopidy().libraryUris().size(); i++)
            EXPECT_TRUE(mopidy().ask("add " + MopidyPeer::quote(mopidy().libraryUris()[i])).ok);
        // These are the ids of the whole queue, not just of the songs added here. Called on an
        // empty queue, as the tests do, the index into the result is also the song's queue
        // position.
        return queueIds();
    }

    // "playlistinfo" lists the queue in order, so element i is the id of the song at position i.
    // Ids stay with a song when it moves, which is what lets tests follow songs through a
    // rearrangement.
    static std::vector<int> queueIds()
    {
        std::vector<int> ids;
        for (const std::string &id : mopidy().ask("playlistinfo").values("Id"))
            ids.push_back(atoi(id.c_str()));
        return ids;
    }

    static std::vector<std::string> queueFiles()
    {
        return mopidy().ask("playlistinfo").values("file");
    }

    // Ends a command whose answer carries no data, and checks that it was accepted.
    void finish()
    {
        // This first check catches an error from sending; the one after the drain catches a
        // refusal by the server. A failed ASSERT leaves only finish(), so the calling test carries
        // on with its next line.
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
        mpdDrainResponse(conn);
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
        // The flag says that the answer was read to its end. Without that, leftover lines would be
        // taken for the answer to the next command.
        ASSERT_EQ(conn->responseDone, 1);
    }

    // Reads the entities of the current answer to its end.
    Entities readEntities()
    {
        Entities found;
        // A null entity ends the loop both at the end of the answer and on an error, so the error
        // is checked separately after the loop.
        while (MpdEntity *entity = mpdNextEntity(conn)) {
            if (entity->kind == MpdEntitySong) {
                const MpdSong *s = entity->song;
                Song song;
                // Presence is taken from the raw pointer, before text() turns null into an empty
                // string.
                song.hasFile = s->file != nullptr;
                song.hasTitle = s->title != nullptr;
                song.file = text(s->file);
                song.artist = text(s->artist);
                song.title = text(s->title);
                song.album = text(s->album);
                song.track = text(s->track);
                song.date = text(s->date);
                song.genre = text(s->genre);
                song.time = s->time;
                song.pos = s->pos;
                song.id = s->id;
                found.songs.push_back(song);
            } else if (entity->kind == MpdEntityDirectory) {
                found.directories.push_back(text(entity->directory->path));
            } else if (entity->kind == MpdEntityPlaylist) {
                found.playlists.push_back(text(entity->playlist->path));
            }
            // The entity owns the strings copied above, so it is released only after the last of
            // them has been read.
            mpdReleaseEntity(entity);
        }
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        // Whatever the iterator left of the answer is consumed here, so that the connection can
        // take the next command. The second check covers an error that shows only while draining.
        mpdDrainResponse(conn);
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        return found;
    }

    // Reads every value that the iterator returns, to the end of the answer.
    std::vector<std::string> readValues(const std::function<char *(MpdConnection *)> &next)
    {
        // Taking a std::function lets callers pass a plain iterator such as mpdNextArtist, or a
        // lambda that fixes the tag for mpdNextTag. Values are kept in order and with duplicates.
        std::vector<std::string> values;
        while (char *value = next(conn)) {
            values.push_back(value);
            // The iterator hands over ownership of each string, which is released with free() once
            // the vector holds its copy.
            free(value);
        }
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        mpdDrainResponse(conn);
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        return values;
    }

    // The client's own reading of "status", checked for errors.
    MpdStatus readStatus()
    {
        // Zeroed so that a failed read still returns defined values. The failure itself has by
        // then been recorded by the EXPECT on the pointer.
        MpdStatus copy = {};
        mpdSendStatus(conn);
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        MpdStatus *status = mpdReadStatus(conn);
        EXPECT_NE(status, nullptr) << conn->errorText;
        if (status != nullptr) {
            copy = *status;
            // The struct copy is shallow. Clearing the pointer keeps the returned copy from
            // referring to text that goes away with the released status.
            copy.error = nullptr;
            mpdReleaseStatus(status);
        }
        // No drain comes before this check: mpdReadStatus is expected to read the answer to its
        // end by itself.
        EXPECT_EQ(conn->responseDone, 1);
        return copy;
    }

    // After a refused command: the ACK fields as the server sent them, and a connection
    // that takes the next command.
    void expectAck(int code, int at, const std::string &textStart)
    {
        // All ACK fields are compared before readStatus() below, because the next command resets
        // the error state. For "ACK [2@1] {play}" the code is 2 and errorAt is 1, the index of the
        // failing command within a command list.
        EXPECT_EQ(conn->error, MpdErrAck);
        EXPECT_EQ(conn->errorCode, code);
        EXPECT_EQ(conn->errorAt, at);
        // Only the start of the message is compared, so a caller can leave out the server's
        // wording after the command name. A text shorter than the prefix simply fails to match,
        // since substr() from 0 cannot throw.
        EXPECT_EQ(std::string(conn->errorText).substr(0, textStart.size()), textStart)
            << conn->errorText;
        EXPECT_EQ(conn->responseDone, 1);
        // A complete status round trip proves that the refusal did not leave the connection stuck
        // or out of step with the server's answers.
        MpdStatus status = readStatus();
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        EXPECT_NE(status.state, MpdStateNone);
    }

    // gtest builds a new fixture object for each test, so a connection is never shared between
    // tests.
    MpdConnection *conn = nullptr;
};

// For answers whose order or repetition does not matter. Duplicates vanish: album A has two songs
// titled "Echo", which count as one here. A test that must notice a repeated value has to compare
// vectors instead.
std::set<std::string> asSet(const std::vector<std::string> &values)
{
    return std::set<std::string>(values.begin(), values.end());
}

// The three version numbers are joined again and compared with the text after the prefix, so "OK
// MPD 0.19.0" would have to give 0, 19 and 0.
TEST_F(MopidyProtocol, GreetingGivesTheVersionTheServerAnnounces)
{
    const std::string &greeting = mopidy().greeting();
    // The prefix is seven characters long. Stopping here on a mismatch also protects substr(7)
    // below, which throws when the greeting is shorter than that.
    ASSERT_EQ(greeting.compare(0, 7, "OK MPD "), 0) << greeting;
    std::string version = std::to_string(conn->serverVersion[0]) + "." +
                          std::to_string(conn->serverVersion[1]) + "." +
                          std::to_string(conn->serverVersion[2]);
    EXPECT_EQ(version, greeting.substr(7));
    // Opening the connection consumes the greeting, so the first command can be sent without
    // draining anything.
    EXPECT_EQ(conn->responseDone, 1);
}

// The volume is set to a known value first. The queue version and cross-fade are taken from the
// server's own answer, as the test cannot predict them; nothing changes the queue between the two
// readings.
TEST_F(MopidyProtocol, StatusMatchesWhatTheServerReports)
{
    queueSongs(3);
    ASSERT_TRUE(mopidy().ask("setvol \"30\"").ok);
    PeerAnswer peer = mopidy().ask("status");
    MpdStatus status = readStatus();
    EXPECT_EQ(status.volume, 30);
    EXPECT_EQ(status.repeat, 0);
    EXPECT_EQ(status.random, 0);
    EXPECT_EQ(status.playlistLength, 3);
    EXPECT_EQ(status.playlistVersion, peer.number("playlist"));
    EXPECT_EQ(status.state, MpdStateStop);
    EXPECT_EQ(status.xfade, peer.number("xfade"));
}

TEST_F(MopidyProtocol, StatusWhilePlayingHasSongAndTimes)
{
    std::vector<int> ids = queueSongs(3);
    ASSERT_TRUE(mopidy().ask("play \"1\"").ok);
    // Starting a track takes time, so the test waits until song 1 has played for a second. Reading
    // the status straight after "play" could still show the old state.
    ASSERT_TRUE(mopidy().settle("play", 1, 1.0));
    MpdStatus status = readStatus();
    EXPECT_EQ(status.state, MpdStatePlay);
    EXPECT_EQ(status.song, 1);
    // The song field is a queue position and songId is the server's id for the entry. The two are
    // different numbers, so the id is looked up through the position.
    EXPECT_EQ(status.songId, ids[1]);
    // Only a lower bound holds, because playback goes on between settle() and this reading.
    EXPECT_GE(status.timeElapsed, 1);
    EXPECT_EQ(status.timeTotal, 20);
}

TEST_F(MopidyProtocol, AddAndAddIdAppendToTheQueue)
{
    const std::vector<std::string> &uris = mopidy().libraryUris();
    // The library holds six songs of album A followed by six of album B, so index 7 below is a
    // song of the second album.
    ASSERT_GE(uris.size(), 12u);
    mpdSendAdd(conn, uris[0].c_str());
    finish();
    // Unlike the plain send functions, this one also reads the answer, because it returns the new
    // id. The error can therefore be checked at once, and the drain takes what is left.
    int id = mpdSendAddId(conn, uris[7].c_str());
    ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    mpdDrainResponse(conn);
    EXPECT_EQ(queueFiles(), (std::vector<std::string>{uris[0], uris[7]}));
    std::vector<int> ids = queueIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(id, ids[1]);
}

// The same refusal shows up at different moments. mpdSendAddId reads its answer and already holds
// the ACK on return, with -1 as the id; mpdSendAdd only sends, so its ACK appears after the drain.
TEST_F(MopidyProtocol, AddOfAnUnknownSongIsRefused)
{
    int id = mpdSendAddId(conn, "local:track:no%20such%20song.flac");
    EXPECT_EQ(id, -1);
    expectAck(50, 0, "ACK [50@0] {addid}");
    mpdSendAdd(conn, "no such song");
    mpdDrainResponse(conn);
    expectAck(50, 0, "ACK [50@0] {add}");
    // Neither refused command may leave an entry behind.
    EXPECT_TRUE(queueFiles().empty());
}

// Each step changes the queue through the client and the model alike; after each, the
// server's queue (by song id) must equal the model.
TEST_F(MopidyProtocol, DeleteMoveAndSwapRearrangeTheQueue)
{
    // The model is a plain list of song ids in queue order, which each step edits in the same way
    // as the server should.
    std::vector<int> model = queueSongs(6);
    ASSERT_EQ(model.size(), 6u);
    struct Step {
        const char *name;
        std::function<void(MpdConnection *, std::vector<int> &)> run;
    };
    // The steps build on each other, so their order matters. With ids 1 to 6 the queue becomes 1 3
    // 4 5 6, then 1 3 5 6, then 3 5 1 6, then 6 3 5 1, then 1 3 5 6, and at last 1 5 3 6.
    const std::vector<Step> steps = {
        {"delete position 1",
         [](MpdConnection *c, std::vector<int> &m) {
             mpdSendDelete(c, 1);
             m.erase(m.begin() + 1);
         }},
        {"delete by id",
         [](MpdConnection *c, std::vector<int> &m) {
             // The id is read from the model before the erase; afterwards index 2 would name the
             // following song.
             mpdSendDeleteId(c, m[2]);
             m.erase(m.begin() + 2);
         }},
        {"move 0 to 2",
         [](MpdConnection *c, std::vector<int> &m) {
             mpdSendMove(c, 0, 2);
             // The target position counts in the queue without the moved song, hence erase first
             // and insert second. Moving 0 to 2 turns 1 3 5 6 into 3 5 1 6.
             int moved = m[0];
             m.erase(m.begin());
             m.insert(m.begin() + 2, moved);
         }},
        {"move by id to 0",
         [](MpdConnection *c, std::vector<int> &m) {
             int moved = m[3];
             mpdSendMoveId(c, moved, 0);
             m.erase(m.begin() + 3);
             m.insert(m.begin(), moved);
         }},
        {"swap 0 and 3",
         [](MpdConnection *c, std::vector<int> &m) {
             mpdSendSwap(c, 0, 3);
             std::swap(m[0], m[3]);
         }},
        {"swap by id",
         [](MpdConnection *c, std::vector<int> &m) {
             mpdSendSwapId(c, m[1], m[2]);
             std::swap(m[1], m[2]);
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run(conn, model);
        finish();
        // Comparing ids rather than files shows that the entries themselves moved, and were not
        // removed and added again under new ids.
        EXPECT_EQ(queueIds(), model);
    }
}

// A position outside the queue is a bad argument, code 2, while an id that does not exist gives
// code 50. The queue must be unchanged after both.
TEST_F(MopidyProtocol, MovesOutsideTheQueueAreRefused)
{
    std::vector<int> ids = queueSongs(2);
    mpdSendDelete(conn, 9);
    mpdDrainResponse(conn);
    expectAck(2, 0, "ACK [2@0] {delete}");
    mpdSendMoveId(conn, 9999, 0);
    mpdDrainResponse(conn);
    expectAck(50, 0, "ACK [50@0] {moveid}");
    EXPECT_EQ(queueIds(), ids);
}

TEST_F(MopidyProtocol, ShuffleKeepsTheSongsAndClearEmptiesTheQueue)
{
    std::vector<int> before = queueSongs(12);
    long long version = mopidy().ask("status").number("playlist");
    mpdSendShuffle(conn);
    finish();
    std::vector<int> after = queueIds();
    // A shuffle may happen to return the old order, so the test does not demand a different one.
    // The higher queue version shows that the command took effect.
    EXPECT_GT(mopidy().ask("status").number("playlist"), version);
    // Sorting both lists compares them as multisets: no song lost, none added, none repeated.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);

    mpdSendClear(conn);
    finish();
    EXPECT_EQ(mopidy().ask("status").number("playlistlength"), 0);
}

// Playback steps in the order a listener would press them; each waits for the player to
// settle before the next, since mopidy changes tracks asynchronously.
TEST_F(MopidyProtocol, PlaybackCommandsMoveThePlayer)
{
    std::vector<int> ids = queueSongs(4);
    ASSERT_EQ(ids.size(), 4u);
    struct Step {
        const char *name;
        std::function<void(MpdConnection *)> send;
        const char *state;
        int song;
        double fromSeconds;
    };
    // Each row starts from the state the row before it left. "pause toggles" expects "pause" only
    // because the player was playing, and "seek on" expects 9 because "seek id" went to second 4
    // and 5 are added. Inserting or moving a row changes what later rows must expect.
    const std::vector<Step> steps = {
        {"play", [](MpdConnection *c) { mpdSendPlay(c); }, "play", 0, 0},
        {"pause 1", [](MpdConnection *c) { mpdSendPauseMode(c, 1); }, "pause", 0, 0},
        {"pause 0", [](MpdConnection *c) { mpdSendPauseMode(c, 0); }, "play", 0, 0},
        {"pause toggles", [](MpdConnection *c) { mpdSendPause(c); }, "pause", 0, 0},
        {"play resumes", [](MpdConnection *c) { mpdSendPlay(c); }, "play", 0, 0},
        {"next", [](MpdConnection *c) { mpdSendNext(c); }, "play", 1, 0},
        {"previous", [](MpdConnection *c) { mpdSendPrevious(c); }, "play", 0, 0},
        {"play position 2", [](MpdConnection *c) { mpdSendPlayPos(c, 2); }, "play", 2, 0},
        {"play id", [&](MpdConnection *c) { mpdSendPlayId(c, ids[3]); }, "play", 3, 0},
        // mopidy seeks reliably only within the current song: a seek to another entry
        // races the change of track and may be applied to the old one.
        {"seek", [](MpdConnection *c) { mpdSendSeek(c, 3, 3); }, "play", 3, 3},
        {"play position 1", [](MpdConnection *c) { mpdSendPlayPos(c, 1); }, "play", 1, 0},
        {"seek id", [&](MpdConnection *c) { mpdSendSeekId(c, ids[1], 4); }, "play", 1, 4},
        {"seek on", [](MpdConnection *c) { mpdSendSeekCurRelative(c, 5); }, "play", 1, 9},
        {"stop", [](MpdConnection *c) { mpdSendStop(c); }, "stop", -1, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.send(conn);
        finish();
        PeerAnswer status;
        // Fatal, because every later step depends on this state. The status filled in by settle()
        // says where the player was when the wait failed.
        ASSERT_TRUE(mopidy().settle(step.state, step.song, step.fromSeconds, &status))
            << "state " << status.value("state") << ", song " << status.value("song")
            << ", elapsed " << status.value("elapsed");
    }
}

TEST_F(MopidyProtocol, PlayingAPositionOutsideTheQueueIsRefused)
{
    queueSongs(2);
    mpdSendPlayPos(conn, 7);
    mpdDrainResponse(conn);
    expectAck(2, 0, "ACK [2@0] {play}");
    // The refusal must not start playback at some other position.
    EXPECT_EQ(mopidy().ask("status").value("state"), "stop");
}

TEST_F(MopidyProtocol, VolumeRepeatAndRandomAreSet)
{
    // The pointer to member lets one loop check volume, repeat and random, each against its own
    // field of the client's status.
    struct Step {
        const char *name;
        std::function<void(MpdConnection *)> send;
        const char *key;
        int expected;
        int MpdStatus::*field;
    };
    // The relative volume rows depend on the absolute one at the top: 30, then +5 gives 35, -10
    // gives 25, +5 gives 30 and -5 gives 25.
    const std::vector<Step> steps = {
        {"setvol", [](MpdConnection *c) { mpdSendSetVol(c, 30); }, "volume", 30,
         &MpdStatus::volume},
        {"volume up", [](MpdConnection *c) { mpdSendVolume(c, 5); }, "volume", 35,
         &MpdStatus::volume},
        {"volume down", [](MpdConnection *c) { mpdSendVolume(c, -10); }, "volume", 25,
         &MpdStatus::volume},
        {"volume text +5", [](MpdConnection *c) { mpdSendVolumeText(c, "+5"); }, "volume", 30,
         &MpdStatus::volume},
        {"volume text -5", [](MpdConnection *c) { mpdSendVolumeText(c, "-5"); }, "volume", 25,
         &MpdStatus::volume},
        {"repeat on", [](MpdConnection *c) { mpdSendRepeat(c, 1); }, "repeat", 1,
         &MpdStatus::repeat},
        {"random on", [](MpdConnection *c) { mpdSendRandom(c, 1); }, "random", 1,
         &MpdStatus::random},
        {"repeat off", [](MpdConnection *c) { mpdSendRepeat(c, 0); }, "repeat", 0,
         &MpdStatus::repeat},
        {"random off", [](MpdConnection *c) { mpdSendRandom(c, 0); }, "random", 0,
         &MpdStatus::random},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.send(conn);
        finish();
        // The setting is read twice: on the test's socket, to see that the command arrived, and
        // through the client, to see that its status parser puts it in the right field.
        EXPECT_EQ(mopidy().ask("status").number(step.key), step.expected);
        EXPECT_EQ(readStatus().*step.field, step.expected);
    }
}

// mopidy has no cross-fading: the command is refused with error number 0.
TEST_F(MopidyProtocol, CrossfadeIsRefusedByTheServer)
{
    mpdSendCrossfade(conn, 3);
    mpdDrainResponse(conn);
    // Error number 0 is still a refusal. The client must recognise an ACK by the line itself and
    // not by a code other than zero.
    expectAck(0, 0, "ACK [0@0] {crossfade} Not implemented");
}

TEST_F(MopidyProtocol, PlaylistInfoListsTheQueueWithTags)
{
    std::vector<int> ids = queueSongs(3);
    ASSERT_EQ(ids.size(), 3u);
    // Here -1 asks for the whole queue, while 0 and above selects one position.
    mpdSendPlaylistInfo(conn, -1);
    Entities all = readEntities();
    ASSERT_EQ(all.songs.size(), 3u);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const Song &song = all.songs[i];
        EXPECT_EQ(song.file, mopidy().libraryUris()[i]);
        EXPECT_EQ(song.artist, MopidyPeer::artistA);
        EXPECT_EQ(song.album, MopidyPeer::albumA);
        EXPECT_EQ(song.title, MopidyPeer::titlesA[i]);
        // Track numbers start at 1 and queue positions at 0, so the first song has track "1" and
        // pos 0.
        EXPECT_EQ(song.track, std::to_string(i + 1));
        EXPECT_EQ(song.date, "2009");
        EXPECT_EQ(song.genre, "Test");
        EXPECT_EQ(song.time, 20);
        EXPECT_EQ(song.pos, i);
        EXPECT_EQ(song.id, ids[i]);
    }

    mpdSendPlaylistInfo(conn, 1);
    Entities one = readEntities();
    ASSERT_EQ(one.songs.size(), 1u);
    EXPECT_EQ(one.songs[0].pos, 1);
    EXPECT_EQ(one.songs[0].title, MopidyPeer::titlesA[1]);

    // This looks up by id instead of position, and the entry still reports its place in the queue,
    // 2.
    mpdSendPlaylistId(conn, ids[2]);
    Entities byId = readEntities();
    ASSERT_EQ(byId.songs.size(), 1u);
    EXPECT_EQ(byId.songs[0].id, ids[2]);
    EXPECT_EQ(byId.songs[0].pos, 2);
}

// mopidy takes no -1 for "every song" in playlistid; it wants an id.
TEST_F(MopidyProtocol, PlaylistIdOfAllSongsIsRefusedByTheServer)
{
    queueSongs(2);
    mpdSendPlaylistId(conn, -1);
    mpdDrainResponse(conn);
    expectAck(2, 0, "ACK [2@0] {playlistid}");
}

// The version is noted with two songs in the queue, and the third is then added behind it. So the
// new song must be at position 2 with the third id.
TEST_F(MopidyProtocol, PlaylistChangesSinceAVersion)
{
    queueSongs(2);
    long long before = mopidy().ask("status").number("playlist");
    ASSERT_TRUE(mopidy().ask("add " + MopidyPeer::quote(mopidy().libraryUris()[8])).ok);
    std::vector<int> ids = queueIds();
    long long now = mopidy().ask("status").number("playlist");
    ASSERT_GT(now, before);

    // mopidy reports the whole queue as changed for any older version.
    mpdSendPlChanges(conn, before);
    Entities changed = readEntities();
    // Guards back() below, which is undefined on an empty vector.
    ASSERT_FALSE(changed.songs.empty());
    EXPECT_EQ(changed.songs.back().file, mopidy().libraryUris()[8]);
    EXPECT_EQ(changed.songs.back().pos, 2);
    EXPECT_EQ(changed.songs.back().id, ids[2]);

    // Nothing has changed since the current version, so the answer is empty, which must not count
    // as an error.
    mpdSendPlChanges(conn, now);
    EXPECT_TRUE(readEntities().songs.empty());

    // Version 0 is older than every entry, so all three come back. This answer holds only position
    // and id, so the client has to recognise a song that has no file line.
    mpdSendPlChangesPosId(conn, 0);
    Entities positions = readEntities();
    ASSERT_EQ(positions.songs.size(), 3u);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(positions.songs[i].hasFile);
        EXPECT_EQ(positions.songs[i].pos, i);
        EXPECT_EQ(positions.songs[i].id, ids[i]);
    }
}

TEST_F(MopidyProtocol, ListGivesArtistsAlbumsAndTitles)
{
    // A null filter lists every artist.
    mpdSendList(conn, MpdListArtists, nullptr);
    EXPECT_EQ(asSet(readValues(mpdNextArtist)),
              (std::set<std::string>{MopidyPeer::artistA, MopidyPeer::artistB}));

    // The filters hold double quotes, backslashes and non-ASCII letters.
    mpdSendList(conn, MpdListAlbums, MopidyPeer::artistA);
    // An album is listed once although six songs carry it, and comparing vectors would show a
    // repeat.
    EXPECT_EQ(readValues(mpdNextAlbum), (std::vector<std::string>{MopidyPeer::albumA}));
    mpdSendList(conn, MpdListAlbums, MopidyPeer::artistB);
    EXPECT_EQ(readValues(mpdNextAlbum), (std::vector<std::string>{MopidyPeer::albumB}));

    mpdSendList(conn, MpdListAlbumTitles, MopidyPeer::albumB);
    EXPECT_EQ(asSet(readValues(mpdNextTitle)), asSet(MopidyPeer::titlesB));
    // No match is an empty answer, not an ACK; readValues() would report an error.
    mpdSendList(conn, MpdListAlbumTitles, "No such album");
    EXPECT_TRUE(readValues(mpdNextTitle).empty());
}

TEST_F(MopidyProtocol, TagListsWithTerms)
{
    // A request is put together in steps: begin, then any number of terms, then submit. Nothing
    // may be read before the submit.
    mpdBeginTagList(conn, MpdTagTitle);
    mpdAddSearchTerm(conn, MpdTagArtist, MopidyPeer::artistA);
    mpdSubmitSearch(conn);
    EXPECT_EQ(asSet(readValues([](MpdConnection *c) { return mpdNextTag(c, MpdTagTitle); })),
              asSet(MopidyPeer::titlesA));

    // Without terms the list covers the whole library.
    mpdBeginTagList(conn, MpdTagFilename);
    mpdSubmitSearch(conn);
    EXPECT_EQ(asSet(readValues([](MpdConnection *c) { return mpdNextTag(c, MpdTagFilename); })),
              asSet(mopidy().libraryUris()));

    mpdBeginTagList(conn, MpdTagAlbum);
    mpdAddSearchTerm(conn, MpdTagArtist, MopidyPeer::artistB);
    mpdSubmitSearch(conn);
    // The album iterator also reads the answer to a generic tag list, as both carry the same kind
    // of line.
    EXPECT_EQ(readValues(mpdNextAlbum), (std::vector<std::string>{MopidyPeer::albumB}));
}

// The "any" tag is accepted in a search, but it names no tag whose values could be listed.
TEST_F(MopidyProtocol, TagListOfAnyIsRefusedByTheServer)
{
    mpdBeginTagList(conn, MpdTagAny);
    mpdSubmitSearch(conn);
    mpdDrainResponse(conn);
    expectAck(2, 0, "ACK [2@0] {list}");
}

TEST_F(MopidyProtocol, FindMatchesExactlyAndSearchMatchesWords)
{
    struct Case {
        const char *name;
        std::function<void(MpdConnection *)> send;
        // Compared as a vector, so order and repetition count: the two songs titled "Echo" must
        // both appear.
        std::vector<std::string> titles; // in the server's order
    };
    // The last title is split into two literals because a \x escape takes in every hex digit that
    // follows, and the "be" of "ber" would be read as part of it.
    const std::vector<Case> cases = {
        {"find by artist, album and title",
         [](MpdConnection *c) {
             // The argument 1 asks for an exact "find" and 0, further down, for a "search" by
             // words without regard to case. That is why "echo" finds nothing in one row and
             // "ECHO" finds both songs in another.
             mpdBeginSearch(c, 1);
             mpdAddSearchTerm(c, MpdTagArtist, MopidyPeer::artistA);
             mpdAddSearchTerm(c, MpdTagAlbum, MopidyPeer::albumA);
             mpdAddSearchTerm(c, MpdTagTitle, "Echo");
             mpdSubmitSearch(c);
         },
         {"Echo", "Echo"}},
        {"find a title with a quote",
         [](MpdConnection *c) { mpdSendFind(c, MpdTagTitle, "Say \"Hi\""); },
         {"Say \"Hi\""}},
        {"find a title with a backslash",
         [](MpdConnection *c) { mpdSendFind(c, MpdTagTitle, "Slash\\Dot"); },
         {"Slash\\Dot"}},
        {"find is exact", [](MpdConnection *c) { mpdSendFind(c, MpdTagTitle, "echo"); }, {}},
        {"find a non-ASCII title",
         [](MpdConnection *c) { mpdSendFind(c, MpdTagTitle, "\xc3\x85ngstr\xc3\xb6m"); },
         {"\xc3\x85ngstr\xc3\xb6m"}},
        {"search ignores ASCII case",
         [](MpdConnection *c) { mpdSendSearch(c, MpdTagTitle, "ECHO"); },
         {"Echo", "Echo"}},
        {"search by a word of the artist",
         [](MpdConnection *c) {
             mpdBeginSearch(c, 0);
             // Terms are combined with "and": "slash" is matched within the artist's name, and
             // "plain" then leaves one song.
             mpdAddSearchTerm(c, MpdTagArtist, "slash");
             mpdAddSearchTerm(c, MpdTagTitle, "plain");
             mpdSubmitSearch(c);
         },
         {"Plain Song"}},
        {"search in any tag",
         [](MpdConnection *c) { mpdSendSearch(c, MpdTagAny, "Fjord"); },
         {"\xc3\x9c"
          "ber den Fjord"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.send(conn);
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
        std::vector<std::string> titles;
        // Looping over a member of the returned temporary is valid, because binding a reference to
        // the member keeps the whole Entities object alive until the loop ends.
        for (const Song &song : readEntities().songs) {
            // The prefix "local:track:" is 12 characters long.
            EXPECT_EQ(song.file.compare(0, 12, "local:track:"), 0) << song.file;
            titles.push_back(song.title);
        }
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(MopidyProtocol, CountGivesSongsAndPlaytime)
{
    // A null album means that only the artist is used as a filter.
    struct Case {
        const char *artist;
        const char *album;
        int songs;
        int playtime;
    };
    // Album A: four songs of 20 s and two of 15 s; album B: six of 20 s.
    const std::vector<Case> cases = {
        {MopidyPeer::artistA, nullptr, 6, 110},
        {MopidyPeer::artistB, MopidyPeer::albumB, 6, 120},
        {MopidyPeer::artistA, MopidyPeer::albumB, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.artist);
        mpdBeginCount(conn);
        mpdAddSearchTerm(conn, MpdTagArtist, c.artist);
        // A null pointer stands for "no such filter" in the table and must not reach the client as
        // a search term.
        if (c.album != nullptr)
            mpdAddSearchTerm(conn, MpdTagAlbum, c.album);
        mpdSubmitSearch(conn);
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
        MpdCountStats *stats = mpdReadCountStats(conn);
        ASSERT_NE(stats, nullptr) << conn->errorText;
        EXPECT_EQ(stats->songs, c.songs);
        // For artist A that is 4 x 20 + 2 x 15 = 110 seconds, for artist B 6 x 20 = 120. The
        // artist of one album with the title of the other matches nothing, which is an answer of
        // zeros and not an error.
        EXPECT_EQ(stats->playtime, c.playtime);
        mpdReleaseCountStats(stats);
        EXPECT_EQ(conn->responseDone, 1);
    }
}

TEST_F(MopidyProtocol, LsInfoWalksTheServersDirectories)
{
    // Gives the root listing a playlist, so that the answer mixes two kinds of entity.
    ASSERT_TRUE(mopidy().ask("save \"Kept\"").ok);
    mpdSendLsInfo(conn, "");
    Entities root = readEntities();
    EXPECT_EQ(root.directories, (std::vector<std::string>{"Local media"}));
    EXPECT_EQ(root.playlists, (std::vector<std::string>{"Kept"}));

    // Directory names are full paths from the root, so an entry of one answer can be sent back as
    // the next request.
    mpdSendLsInfo(conn, "Local media/Albums");
    Entities albums = readEntities();
    EXPECT_EQ(asSet(albums.directories),
              (std::set<std::string>{std::string("Local media/Albums/") + MopidyPeer::albumA,
                                     std::string("Local media/Albums/") + MopidyPeer::albumB}));

    mpdSendLsInfo(conn, (std::string("Local media/Albums/") + MopidyPeer::albumB).c_str());
    std::vector<std::string> titles;
    for (const Song &song : readEntities().songs)
        titles.push_back(song.title);
    // Compared in order: an album's directory lists its songs in track order.
    EXPECT_EQ(titles, MopidyPeer::titlesB);
}

// "listall" gives URIs alone, so the title must be absent and not just empty, while "listallinfo"
// gives the tags as well.
TEST_F(MopidyProtocol, ListAllAndListAllInfoGiveTheSongsBelowADirectory)
{
    std::string album = std::string("Local media/Albums/") + MopidyPeer::albumA;
    mpdSendListAll(conn, album.c_str());
    Entities bare = readEntities();
    std::vector<std::string> files;
    for (const Song &song : bare.songs) {
        files.push_back(song.file);
        EXPECT_FALSE(song.hasTitle);
    }
    // The first six URIs of the library are the songs of album A.
    EXPECT_EQ(asSet(files), asSet(std::vector<std::string>(mopidy().libraryUris().begin(),
                                                           mopidy().libraryUris().begin() + 6)));

    mpdSendListAllInfo(conn, album.c_str());
    std::vector<std::string> titles;
    for (const Song &song : readEntities().songs) {
        EXPECT_EQ(song.artist, MopidyPeer::artistA);
        titles.push_back(song.title);
    }
    EXPECT_EQ(titles, MopidyPeer::titlesA);
}

// The whole collection below the root, with every browse view, is an answer of about
// 20 kB that arrives over many receives.
TEST_F(MopidyProtocol, ALongAnswerIsReadToItsEnd)
{
    PeerAnswer peer = mopidy().ask("listallinfo \"\"");
    ASSERT_TRUE(peer.ok) << peer.ack << peer.failure;
    mpdSendListAllInfo(conn, "");
    Entities all = readEntities();
    // The same song appears under several browse views, so the server's own count is the reference
    // and not the size of the library.
    EXPECT_EQ(all.songs.size(), peer.values("file").size());
    EXPECT_EQ(all.directories.size(), peer.values("directory").size());
    // More songs than the library has shows that several views were really walked, and rules out
    // that two short answers merely agree.
    EXPECT_GT(all.songs.size(), 12u);
}

// mopidy scans its library on its own command line; "update" answers at once with
// job 0 and changes nothing.
TEST_F(MopidyProtocol, UpdateAnswersWithAJobNumber)
{
    mpdSendUpdate(conn);
    ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    // This reads the job number but not the end of the answer, so finish() must follow before the
    // next command.
    EXPECT_EQ(mpdReadUpdateId(conn), 0);
    finish();
    mpdSendUpdatePath(conn, "Local media");
    ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    EXPECT_EQ(mpdReadUpdateId(conn), 0);
    finish();
}

TEST_F(MopidyProtocol, StoredPlaylistsAreSavedChangedLoadedAndRemoved)
{
    const std::vector<std::string> &uris = mopidy().libraryUris();
    // Quotes, a backslash and non-ASCII letters in the name put the client's quoting to the test
    // in every playlist command below.
    const std::string name = "Mix \"1\" \xc3\x9c\\x";
    const std::string renamed = "Sp\xc3\xa4ter";
    queueSongs(3);

    mpdSendSave(conn, name.c_str());
    finish();
    EXPECT_EQ(mopidy().ask("listplaylists").values("playlist"), (std::vector<std::string>{name}));

    mpdSendListPlaylist(conn, name.c_str());
    // "listplaylist" gives bare file lines, so they are read as values of the filename tag and not
    // as songs.
    EXPECT_EQ(readValues([](MpdConnection *c) { return mpdNextTag(c, MpdTagFilename); }),
              (std::vector<std::string>{uris[0], uris[1], uris[2]}));

    mpdSendListPlaylistInfo(conn, name.c_str());
    std::vector<std::string> titles;
    for (const Song &song : readEntities().songs)
        titles.push_back(song.title);
    EXPECT_EQ(titles, (std::vector<std::string>{MopidyPeer::titlesA[0], MopidyPeer::titlesA[1],
                                                MopidyPeer::titlesA[2]}));

    struct Step {
        const char *name;
        std::function<void(MpdConnection *)> send;
        std::vector<std::string> files;
    };
    // Each row continues from the one before. Writing the songs as indexes into uris: 0 1 2 gains
    // 9 at the end, then position 3 moves to 0 giving 9 0 1 2, then position 2, which is song 1,
    // goes, leaving 9 0 2.
    const std::vector<Step> steps = {
        {"playlistadd",
         [&](MpdConnection *c) { mpdSendPlaylistAdd(c, name.c_str(), uris[9].c_str()); },
         {uris[0], uris[1], uris[2], uris[9]}},
        {"playlistmove",
         [&](MpdConnection *c) { mpdSendPlaylistMove(c, name.c_str(), 3, 0); },
         {uris[9], uris[0], uris[1], uris[2]}},
        {"playlistdelete",
         [&](MpdConnection *c) { mpdSendPlaylistDelete(c, name.c_str(), 2); },
         {uris[9], uris[0], uris[2]}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.send(conn);
        finish();
        EXPECT_EQ(mopidy().ask("listplaylist " + MopidyPeer::quote(name)).values("file"),
                  step.files);
    }

    mpdSendRename(conn, name.c_str(), renamed.c_str());
    finish();
    EXPECT_EQ(mopidy().ask("listplaylists").values("playlist"),
              (std::vector<std::string>{renamed}));

    // Loading appends to the queue, and the three songs from the start of the test are still in
    // it.
    ASSERT_TRUE(mopidy().ask("clear").ok);
    mpdSendLoad(conn, renamed.c_str());
    finish();
    EXPECT_EQ(queueFiles(), (std::vector<std::string>{uris[9], uris[0], uris[2]}));

    // Clearing removes the entries of the stored playlist; the playlist itself is removed by the
    // next command.
    mpdSendPlaylistClear(conn, renamed.c_str());
    finish();
    EXPECT_TRUE(mopidy().ask("listplaylist " + MopidyPeer::quote(renamed)).values("file").empty());

    mpdSendRm(conn, renamed.c_str());
    finish();
    EXPECT_TRUE(mopidy().ask("listplaylists").values("playlist").empty());
}

TEST_F(MopidyProtocol, LoadingAMissingPlaylistIsRefused)
{
    mpdSendLoad(conn, "No such playlist");
    // The load was only sent so far; the ACK is read here.
    mpdDrainResponse(conn);
    expectAck(50, 0, "ACK [50@0] {load}");
}

// mopidy offers one output, its mute switch: enabling it silences the player.
TEST_F(MopidyProtocol, OutputsAreListedEnabledAndDisabled)
{
    PeerAnswer peer = mopidy().ask("outputs");
    // With exactly one output, the single name and id in the server's answer can be compared
    // directly below.
    ASSERT_EQ(peer.values("outputid").size(), 1u);

    auto readOutputs = [&]() {
        std::vector<MpdOutput> outputs;
        mpdSendOutputs(conn);
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        while (MpdOutput *output = mpdNextOutput(conn)) {
            MpdOutput copy = *output;
            // The copy outlives the output it was taken from, so it must not keep the name
            // pointer. The name is checked on the original before the release.
            copy.name = nullptr;
            EXPECT_EQ(text(output->name), peer.value("outputname"));
            outputs.push_back(copy);
            mpdReleaseOutput(output);
        }
        EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
        mpdDrainResponse(conn);
        return outputs;
    };
    std::vector<MpdOutput> outputs = readOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].id, peer.number("outputid"));
    // The starting state is taken from the server and not assumed.
    EXPECT_EQ(outputs[0].enabled, peer.number("outputenabled"));

    int id = outputs[0].id;
    mpdSendEnableOutput(conn, id);
    finish();
    EXPECT_EQ(mopidy().ask("outputs").number("outputenabled"), 1);
    // at() throws on an empty list, which gtest reports as a failure, whereas indexing would be
    // undefined.
    EXPECT_EQ(readOutputs().at(0).enabled, 1);
    mpdSendDisableOutput(conn, id);
    finish();
    EXPECT_EQ(mopidy().ask("outputs").number("outputenabled"), 0);
    EXPECT_EQ(readOutputs().at(0).enabled, 0);

    // No output has id 7, so the server answers that it does not exist.
    mpdSendEnableOutput(conn, 7);
    mpdDrainResponse(conn);
    expectAck(50, 0, "ACK [50@0] {enableoutput}");
}

TEST_F(MopidyProtocol, ServerQueriesListWhatTheServerOffers)
{
    // The command name serves both as the trace label and as the request sent on the test's own
    // socket; key is the name of the lines that carry the values there.
    struct Case {
        const char *command;
        const char *key;
        std::function<void(MpdConnection *)> send;
        std::function<char *(MpdConnection *)> next;
        std::vector<std::string> expected; // a few that must be among them
    };
    const std::vector<Case> cases = {
        {"commands",
         "command",
         mpdSendCommands,
         mpdNextCommand,
         {"status", "currentsong", "playlistinfo", "play", "add", "list", "find"}},
        {"notcommands", "command", mpdSendNotCommands, mpdNextCommand, {"kill"}},
        {"urlhandlers", "handler", mpdSendUrlHandlers, mpdNextHandler, {"local", "m3u"}},
        {"tagtypes",
         "tagtype",
         mpdSendTagTypes,
         mpdNextTagType,
         {"Artist", "Album", "Title", "Track", "Genre", "Date"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        c.send(conn);
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
        std::vector<std::string> values = readValues(c.next);
        // Both connections must give the same values in the same order. This alone would also pass
        // for two empty lists, so the names expected below must be among them as well.
        EXPECT_EQ(values, mopidy().ask(c.command).values(c.key));
        for (const std::string &name : c.expected)
            EXPECT_NE(std::find(values.begin(), values.end(), name), values.end()) << name;
    }
}

// mopidy keeps no database statistics: it reports zeros for every count.
TEST_F(MopidyProtocol, StatsAreReadAsTheServerReportsThem)
{
    PeerAnswer peer = mopidy().ask("stats");
    mpdSendStats(conn);
    ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    MpdStats *stats = mpdReadStats(conn);
    ASSERT_NE(stats, nullptr) << conn->errorText;
    EXPECT_EQ(stats->artists, peer.number("artists"));
    EXPECT_EQ(stats->albums, peer.number("albums"));
    EXPECT_EQ(stats->songs, peer.number("songs"));
    EXPECT_EQ(stats->dbPlaytime, peer.number("db_playtime"));
    EXPECT_EQ(stats->dbUpdate, peer.number("db_update"));
    // The uptime goes on between the two readings, so only its sign is checked.
    EXPECT_GE(stats->uptime, 0);
    mpdReleaseStats(stats);
    EXPECT_EQ(conn->responseDone, 1);
}

// While stopped, the server sends an answer without a song. The client must report this as no
// entity and no error.
TEST_F(MopidyProtocol, CurrentSongIsNoneWhenStoppedAndTheSongWhilePlaying)
{
    mpdSendCurrentSong(conn);
    EXPECT_TRUE(readEntities().songs.empty());

    // Eight songs are needed for position 7 to exist. The first six belong to album A, so position
    // 7 is the second song of album B, titlesB[1].
    std::vector<int> ids = queueSongs(8);
    ASSERT_TRUE(mopidy().ask("play \"7\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 7));
    mpdSendCurrentSong(conn);
    Entities current = readEntities();
    ASSERT_EQ(current.songs.size(), 1u);
    EXPECT_EQ(current.songs[0].file, mopidy().libraryUris()[7]);
    EXPECT_EQ(current.songs[0].title, MopidyPeer::titlesB[1]);
    EXPECT_EQ(current.songs[0].artist, MopidyPeer::artistB);
    EXPECT_EQ(current.songs[0].album, MopidyPeer::albumB);
    EXPECT_EQ(current.songs[0].pos, 7);
    EXPECT_EQ(current.songs[0].id, ids[7]);
}

TEST_F(MopidyProtocol, UnsupportedAndUnknownCommandsGetAnAck)
{
    struct Case {
        const char *name;
        std::function<void(MpdConnection *)> send;
        int code;
        const char *text;
    };
    // A raw command has to bring its own newline. The braces are empty for an unknown command,
    // because the server names only commands it knows.
    const std::vector<Case> cases = {
        {"unknown command", [](MpdConnection *c) { mpdSendCommand(c, "bogus\n"); }, 5,
         "ACK [5@0] {} unknown command \"bogus\""},
        {"playlistfind",
         [](MpdConnection *c) {
             mpdBeginPlaylistSearch(c, 1);
             mpdAddSearchTerm(c, MpdTagTitle, "Echo");
             mpdSubmitSearch(c);
         },
         0, "ACK [0@0] {playlistfind} Not implemented"},
        {"playlistsearch",
         [](MpdConnection *c) {
             mpdBeginPlaylistSearch(c, 0);
             mpdAddSearchTerm(c, MpdTagTitle, "Echo");
             mpdSubmitSearch(c);
         },
         0, "ACK [0@0] {playlistsearch} Not implemented"},
        {"wrong password", [](MpdConnection *c) { mpdSendPassword(c, "secret"); }, 3,
         "ACK [3@0] {password} incorrect password"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.send(conn);
        // Sending must succeed even for a command that will be refused; the refusal is read by the
        // drain that follows.
        ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
        mpdDrainResponse(conn);
        expectAck(c.code, 0, c.text);
        // The status command inside expectAck() has succeeded by now, and it must have cleared the
        // old error text.
        EXPECT_STREQ(conn->errorText, "");
    }
}

// Commands between begin and end are collected and sent together, so no answer can be read before
// the list is ended. The answers must then be read in the order of the commands.
TEST_F(MopidyProtocol, OkCommandListAnswersEachCommandInTurn)
{
    mpdBeginCommandListOk(conn);
    mpdSendSetVol(conn, 40);
    mpdSendStatus(conn);
    mpdSendOutputs(conn);
    mpdEndCommandList(conn);
    ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    // One separator is due for each of the three commands.
    ASSERT_EQ(conn->pendingListOks, 3);

    EXPECT_EQ(mpdAdvanceListOk(conn), 0); // past setvol's empty answer
    MpdStatus *status = mpdReadStatus(conn);
    ASSERT_NE(status, nullptr) << conn->errorText;
    EXPECT_EQ(status->volume, 40);
    mpdReleaseStatus(status);
    // Moves past the status answer to the list of outputs.
    EXPECT_EQ(mpdAdvanceListOk(conn), 0);
    MpdOutput *output = mpdNextOutput(conn);
    ASSERT_NE(output, nullptr) << conn->errorText;
    EXPECT_EQ(output->id, 0);
    mpdReleaseOutput(output);
    // The outputs were the last of the three answers, so there is no further one to move to.
    EXPECT_EQ(mpdAdvanceListOk(conn), -1);
    // Takes the final OK that closes the whole list.
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->error, MpdErrNone) << conn->errorText;
    EXPECT_EQ(conn->responseDone, 1);
}

// In a plain command list the server runs the commands in order and drops the rest after a
// failure. With one song queued, position 99 is sure to fail.
TEST_F(MopidyProtocol, CommandListStopsAtTheFailingCommand)
{
    queueSongs(1);
    mpdBeginCommandList(conn);
    mpdSendSetVol(conn, 35);
    mpdSendPlayPos(conn, 99);
    mpdSendSetVol(conn, 20);
    mpdEndCommandList(conn);
    ASSERT_EQ(conn->error, MpdErrNone) << conn->errorText;
    mpdDrainResponse(conn);
    // The index counts from 0: the first setvol is 0 and play is 1, hence "2@1".
    expectAck(2, 1, "ACK [2@1] {play}");
    // 35 shows that the command before the failure took effect and that the one after it, which
    // would have set 20, did not run.
    EXPECT_EQ(mopidy().ask("status").number("volume"), 35);
}

} // namespace

// gtest takes ownership of the environment, so it is not deleted here. It has to be registered
// before the tests run, as its set-up comes before the first test and its tear-down after the
// last.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new MopidyEnvironment);
    return RUN_ALL_TESTS();
}
