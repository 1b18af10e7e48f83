// The builders: the records made from streamed items are those that the blocking readers
// make from the same bytes, answer for answer, the blocking reader's errors included.
#include "protocol/builders.h"
#include "protocol/reader.h"
#include "tests/support/tableconnection.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Records = std::vector<std::string>;

// Sends each scripted answer down two paths and compares the results as text. On the first, the
// test server sends the answer and the blocking functions read it from conn; on the second, an
// MpdReader splits the same string in memory and a builder or picker gathers its items. The
// describe overloads turn the records of both paths into strings, so a mismatch is readable. Both
// paths report errors through the one conn, so the blocking error is copied before the connection
// is reset for the builder. The last tests call the builders directly, to check ownership and the
// tag keys.
std::string orNull(const char *text)
{
    // Keeps a missing text apart from an empty one: null gives a bare -, an empty text gives two
    // quotes, and a text that is itself a dash gives "-" in quotes.
    return text == nullptr ? "-" : "\"" + std::string(text) + "\"";
}

std::string describe(const MpdEntity *entity)
{
    if (entity->kind == MpdEntityDirectory)
        return "directory " + orNull(entity->directory->path);
    if (entity->kind == MpdEntityPlaylist)
        return "playlist " + orNull(entity->playlist->path);
    const MpdSong *s = entity->song;
    return "song " + orNull(s->file) + " " + orNull(s->artist) + " " + orNull(s->title) + " " +
           orNull(s->album) + " " + orNull(s->track) + " " + orNull(s->name) + " " +
           orNull(s->date) + " " + orNull(s->genre) + " " + orNull(s->composer) + " " +
           orNull(s->performer) + " " + orNull(s->disc) + " " + orNull(s->comment) + " " +
           std::to_string(s->time) + " " + std::to_string(s->pos) + " " + std::to_string(s->id);
}

std::string describe(const MpdStatus *s)
{
    // Both paths can end without a status; giving null a text of its own lets two failures compare
    // equal.
    if (s == nullptr)
        return "no status";
    return std::to_string(s->volume) + " " + std::to_string(s->repeat) + " " +
           std::to_string(s->random) + " " + std::to_string(s->playlistLength) + " " +
           std::to_string(s->playlistVersion) + " " + std::to_string(s->state) + " " +
           std::to_string(s->xfade) + " " + std::to_string(s->song) + " " +
           std::to_string(s->songId) + " " + std::to_string(s->timeElapsed) + " " +
           std::to_string(s->timeTotal) + " " + std::to_string(s->bitrate) + " " +
           std::to_string(s->audioRate) + " " + std::to_string(s->audioBits) + " " +
           std::to_string(s->audioChannels) + " " + std::to_string(s->updatingDb) + " " +
           orNull(s->error);
}

std::string describe(const MpdOutput *o)
{
    return std::to_string(o->id) + " " + orNull(o->name) + " " + std::to_string(o->enabled);
}

// Feeds the answer to a reader and hands each item before its end to `item`. Returns true
// when the answer ends with an error that the queue would report in `done`: an ACK line,
// or an item on the way that the blocking reader reports (a malformed line, a list_OK of
// no ok list).
bool stream(const std::string &answer, const std::function<void(const MpdItem &)> &item)
{
    MpdReader *reader = mpdReaderNew(MpdBufferSize - 1);
    mpdReaderFeed(reader, answer.data(), answer.size());
    MpdItem next;
    int kind;
    bool failed = false;
    // Any kind other than these four ends the loop, and is not handed to the callback. It stays in
    // kind, where the return below looks for an ACK.
    while ((kind = mpdReaderNext(reader, &next)) == MpdItemPair || kind == MpdItemNoColon ||
           kind == MpdItemMalformed || kind == MpdItemListOk) {
        // Once set, the flag survives later good items. A line without a colon reaches the
        // callback too but does not count as a failure here.
        failed |= kind == MpdItemMalformed || kind == MpdItemListOk;
        item(next);
    }
    mpdReaderFree(reader);
    return failed || kind == MpdItemAck;
}

// Every answer goes through all four BuilderTest tests, so a status answer is also read as
// entities, outputs and tag values. The names may hold spaces because the suite is instantiated
// without a name generator.
struct AnswerCase {
    const char *name;
    std::string answer;
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class BuilderTest : public TableConnectionTest, public ::testing::WithParamInterface<AnswerCase>
{
protected:
    // Sends `line` to the server, which answers it with the case's answer.
    void ask(const char *line)
    {
        // The answer must be in place before the command is sent. It is registered under the line
        // without its newline, which is added only for sending.
        server.setAnswer(line, GetParam().answer);
        mpdSendCommand(conn, (std::string(line) + "\n").c_str());
        ASSERT_EQ(conn->error, 0) << conn->errorText;
    }
    // The error text the blocking reader left, if it is one that a builder reports.
    std::string builderError(const char *text)
    {
        // Any other error, such as a refusal by the server, gives an empty string: the builder is
        // not expected to report it, so the comparison must not ask for it.
        std::string error = conn->errorText;
        return error == text ? error : "";
    }
};

TEST_P(BuilderTest, EntitiesAreThoseOfTheBlockingIteration)
{
    ask("playlistinfo");
    Records blocking;
    while (MpdEntity *entity = mpdNextEntity(conn)) {
        blocking.push_back(describe(entity));
        mpdReleaseEntity(entity);
    }
    // Copied now, because mpdResetError and the builder's own check later change the text in conn.
    std::string blockingError = builderError("problem parsing song info");
    mpdDrainResponse(conn);

    Records streamed;
    MpdEntityBuilder *builder = mpdEntityBuilderNew();
    stream(GetParam().answer, [&](const MpdItem &item) {
        // A record is complete only when a later item shows that it has ended: the second "file"
        // hands out the first song. The last record has no such item after it and comes from
        // mpdEntityBuilderEnd below.
        if (MpdEntity *entity = mpdEntityBuilderItem(builder, &item)) {
            streamed.push_back(describe(entity));
            mpdReleaseEntity(entity);
        }
    });
    if (MpdEntity *entity = mpdEntityBuilderEnd(builder)) {
        streamed.push_back(describe(entity));
        mpdReleaseEntity(entity);
    }
    // Without the reset, the error left by the blocking path would still be in conn and could pass
    // for the builder's.
    mpdResetError(conn);
    int error = mpdEntityBuilderError(builder, conn);
    EXPECT_EQ(error, blockingError.empty() ? 0 : 1);
    EXPECT_EQ(conn->errorText, blockingError);
    mpdEntityBuilderFree(builder);
    EXPECT_EQ(streamed, blocking);
}

TEST_P(BuilderTest, StatusIsThatOfTheBlockingReader)
{
    ask("status");
    MpdStatus *read = mpdReadStatus(conn);
    std::string blocking = describe(read);
    std::string blockingError = builderError("state not found");
    mpdReleaseStatus(read);
    mpdDrainResponse(conn);

    // The blocking reader stops at the first item that is no pair, and fails on the ones
    // that set an error; the queue reports those in its done.
    MpdStatus *status = mpdCreateStatus();
    // The callback cannot end the stream early, so this flag passes over the rest. In "status
    // broken off" the odd line sets it, and the volume of 5 after it is not taken.
    bool stopped = false;
    bool failed = stream(GetParam().answer, [&](const MpdItem &item) {
        if (stopped)
            return;
        if (item.kind == MpdItemPair)
            mpdStatusTakePair(status, item.key, item.value);
        else
            stopped = true;
    });
    mpdResetError(conn);
    // When the stream has failed, mpdStatusCheck is not called, so conn keeps the text that the
    // reset left. That matches builderError, which gives an empty string for errors other than
    // "state not found".
    if (failed || mpdStatusCheck(conn, status) != 0) {
        mpdReleaseStatus(status);
        status = nullptr;
    }
    EXPECT_EQ(describe(status), blocking);
    EXPECT_EQ(std::string(conn->errorText), blockingError);
    mpdReleaseStatus(status);
}

TEST_P(BuilderTest, OutputsAreThoseOfTheBlockingIteration)
{
    ask("outputs");
    Records blocking;
    while (MpdOutput *output = mpdNextOutput(conn)) {
        blocking.push_back(describe(output));
        mpdReleaseOutput(output);
    }
    mpdDrainResponse(conn);

    // mpdNextOutput gives nothing more once the connection holds an error, and drops the
    // output it was gathering.
    Records streamed;
    MpdOutputBuilder *builder = mpdOutputBuilderNew();
    bool failedSoFar = false;
    bool failed = stream(GetParam().answer, [&](const MpdItem &item) {
        // Set before the item reaches the builder, so an output that the failing item itself
        // completes is not recorded either. It is still released below.
        failedSoFar |= item.kind == MpdItemMalformed || item.kind == MpdItemListOk;
        MpdOutput *output = mpdOutputBuilderItem(builder, &item);
        if (output != nullptr && !failedSoFar)
            streamed.push_back(describe(output));
        mpdReleaseOutput(output);
    });
    if (MpdOutput *output = mpdOutputBuilderEnd(builder)) {
        // Uses the result of the whole stream, which also covers a closing ACK: the output still
        // being gathered at that point is dropped, while those already recorded stay.
        if (!failed)
            streamed.push_back(describe(output));
        mpdReleaseOutput(output);
    }
    mpdOutputBuilderFree(builder);
    EXPECT_EQ(streamed, blocking);
}

TEST_P(BuilderTest, ValuesAreThoseOfTheBlockingIteration)
{
    for (int kind : {MpdTagArtist, MpdTagTitle, MpdTagFilename}) {
        SCOPED_TRACE(kind);
        // Asked anew for each kind, since the blocking iteration and the drain use up the answer.
        ask("list");
        Records blocking;
        while (char *value = mpdNextTag(conn, kind)) {
            blocking.push_back(value);
            free(value);
        }
        mpdDrainResponse(conn);

        Records streamed;
        MpdValuePicker picker;
        mpdValuePickerInit(&picker, mpdTagKey(kind));
        stream(GetParam().answer, [&](const MpdItem &item) {
            // Each value stands on one item, so the picker needs no closing call; the caller owns
            // the returned text and frees it.
            if (char *value = mpdValuePickerItem(&picker, &item)) {
                streamed.push_back(value);
                free(value);
            }
        });
        EXPECT_EQ(streamed, blocking);
    }
}

// In the malformed row, "Title:A" has a colon but no space after it, which sets it apart from the
// rows whose odd lines have no colon at all.
INSTANTIATE_TEST_SUITE_P(
    Answers, BuilderTest,
    ::testing::Values(
        AnswerCase{"empty", "OK\n"},
        AnswerCase{"songs",
                   "file: a.ogg\nArtist: Sigur R\xc3\xb3s\nTitle: Hopp\xc3\xadpolla\nAlbum: Takk\n"
                   "Track: 3/11\nName: n\nDate: 2005\nGenre: g\nComposer: c\nPerformer: p\n"
                   "Disc: 1/2\nComment: hm\nTime: 245\nPos: 0\nId: 7\n"
                   "file: b.ogg\nTitle: B\nTime: x\nPos: 1\nId: 8\nOK\n"},
        AnswerCase{"first values win, empty ones are passed over",
                   "file: a.ogg\nTitle: \nTitle: second\nTitle: third\nTime: -1\nTime: 12\n"
                   "artist: lower\nArtist: upper\nUnknown: x\nOK\n"},
        AnswerCase{"every kind of entity",
                   "directory: music\nArtist: passed over\nTime: 3\nfile: music/a.ogg\n"
                   "playlist: favourites\nLast-Modified: 2024\nfile: \nOK\n"},
        AnswerCase{"position and id changes", "cpos: 3\nId: 17\ncpos: 4\nId: 9\nOK\n"},
        AnswerCase{"no start key first", "Artist: X\nfile: a.ogg\nOK\n"},
        AnswerCase{"refused in the middle", "file: a.ogg\nTitle: A\nACK [50@0] {x} gone\n"},
        AnswerCase{"line without a colon inside", "file: a.ogg\nTitle: A\nodd line\nfile: b.ogg\n"
                                                  "Title: B\nOK\n"},
        AnswerCase{"two lines without a colon", "file: a.ogg\nodd\nodder\nfile: b.ogg\nOK\n"},
        AnswerCase{"malformed line inside", "file: a.ogg\nTitle:A\nfile: b.ogg\nOK\n"},
        AnswerCase{"status",
                   "volume: 80\nrepeat: 1\nrandom: 1\nplaylist: 42\nplaylistlength: 3\n"
                   "xfade: 5\nstate: pause\nsong: 1\nsongid: 7\ntime: 12:300\nbitrate: 192\n"
                   "audio: 44100:16:2\nupdating_db: 3\nerror: oops\nerror: again\nOK\n"},
        AnswerCase{"status without a state", "volume: 80\nOK\n"},
        AnswerCase{"status with odd values",
                   "state: wobble\ntime: 12\naudio: 44100:16\nvolume: loud\nOK\n"},
        AnswerCase{"status broken off", "state: play\nodd line\nvolume: 5\nOK\n"},
        AnswerCase{"outputs", "outputid: 0\noutputname: Mute\noutputenabled: 1\noutputid: 1\n"
                              "outputname: Speakers\noutputenabled: 0\nOK\n"},
        AnswerCase{"outputs broken off",
                   "outputid: 0\noutputname: A\nodd\noutputid: 1\noutputname: B\nOK\n"},
        AnswerCase{"unexpected list_OK", "file: a.ogg\nlist_OK\nArtist: A\nOK\n"},
        AnswerCase{"tag values",
                   "Artist: A\nTitle: T\nArtist: \nfile: f.ogg\nArtist: B\nodd\nArtist: C\n"
                   "OK\n"}));

TEST(SongRecord, ASongReadFromAnAnswerHoldsItsTextsInOneAllocation)
{
    MpdEntityBuilder *builder = mpdEntityBuilderNew();
    std::string title(3000, 't'); // beyond the builder's first scratch space
    EXPECT_EQ(mpdEntityBuilderPair(builder, "file", "a.ogg", 5), nullptr);
    EXPECT_EQ(mpdEntityBuilderPair(builder, "Title", title.c_str(), title.size()), nullptr);
    EXPECT_EQ(mpdEntityBuilderPair(builder, "Artist", "A", 1), nullptr);
    // The second "file" completes the first song and hands it over; b.ogg stays in the builder
    // until mpdEntityBuilderEnd.
    MpdEntity *entity = mpdEntityBuilderPair(builder, "file", "b.ogg", 5);
    ASSERT_NE(entity, nullptr);
    MpdSong *song = entity->song;
    EXPECT_STREQ(song->file, "a.ogg");
    EXPECT_EQ(std::string(song->title), title);
    EXPECT_STREQ(song->artist, "A");
    // Each text counts with its terminator: 6 for "a.ogg", 3001 for the title and 2 for "A", 3009
    // in all.
    EXPECT_EQ(song->packedTexts, 6u + title.size() + 1 + 2);
    // A field given a text of its own is released with the song; the one it replaced lives
    // on in the song's allocation until then. The leak checker sees either going wrong.
    song->album = strdup("own album");
    song->artist = strdup("own artist");
    MpdSong *copy = mpdCopySong(song);
    EXPECT_STREQ(copy->album, "own album");
    EXPECT_EQ(std::string(copy->title), title);
    EXPECT_NE(copy->title, song->title);
    // The original goes first, so the copy must own its texts and not point into the original's
    // allocation.
    mpdReleaseEntity(entity);
    mpdReleaseSong(copy);
    entity = mpdEntityBuilderEnd(builder);
    ASSERT_NE(entity, nullptr);
    EXPECT_STREQ(entity->song->file, "b.ogg");
    mpdReleaseEntity(entity);
    EXPECT_EQ(mpdEntityBuilderEnd(builder), nullptr);
    mpdEntityBuilderFree(builder);
}

// Has no expectations: it passes if nothing crashes, and a leak shows only under a leak checker.
// Freeing null must do nothing for both kinds of builder.
TEST(SongRecord, FreeingABuilderReleasesItsEntityInProgress)
{
    MpdEntityBuilder *builder = mpdEntityBuilderNew();
    mpdEntityBuilderPair(builder, "directory", "music", 5);
    mpdEntityBuilderFree(builder);
    mpdEntityBuilderFree(nullptr);
    MpdOutputBuilder *outputs = mpdOutputBuilderNew();
    mpdOutputBuilderPair(outputs, "outputid", "0");
    mpdOutputBuilderFree(outputs);
    mpdOutputBuilderFree(nullptr);
}

TEST(TagKey, NamesTheKeyOfEachKindAndRefusesTheOthers)
{
    EXPECT_STREQ(mpdTagKey(MpdTagArtist), "Artist");
    EXPECT_STREQ(mpdTagKey(MpdTagDisc), "Disc");
    EXPECT_STREQ(mpdTagKey(MpdTagFilename), "file");
    // MpdTagAny names no single key, so it gives null just as a number outside the kinds does.
    EXPECT_EQ(mpdTagKey(MpdTagAny), nullptr);
    EXPECT_EQ(mpdTagKey(-1), nullptr);
}

} // namespace
