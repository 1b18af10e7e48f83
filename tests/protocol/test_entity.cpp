// Song, directory and playlist records, the entity iterator and the value iterators.
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"
#include "tests/support/tableconnection.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A connection whose every command is answered from the fake server's answer table.
class EntityTest : public TableConnectionTest
{
protected:
    // Sends "playlistinfo" to a server that answers it with `answer`.
    void ask(const std::string &answer)
    {
        // The table is looked up by the command text, so this key has to match what
        // mpdSendPlaylistInfo writes for -1, with the number in quotes. The answer has to be in
        // place before the command is sent.
        server.setAnswer("playlistinfo \"-1\"", answer);
        mpdSendPlaylistInfo(conn, -1);
        // A fatal assertion in a helper leaves only the helper. If the send fails, the calling
        // test still runs on and its own checks fail as well, so look at this message first.
        ASSERT_EQ(conn->error, 0) << conn->errorText;
    }
};

// Building a std::string from a null pointer is undefined, so an unset field is turned into a
// visible marker. A comparison with a missing text then fails with readable output instead of
// crashing the test.
std::string text(const char *value)
{
    return value == nullptr ? "(null)" : value;
}

TEST(SongRecordTest, ANewSongHasNoTextsAndUnsetNumbers)
{
    MpdSong *song = mpdCreateSong();
    EXPECT_EQ(song->file, nullptr);
    EXPECT_EQ(song->comment, nullptr);
    // -1 marks a number as unset, because 0 is a value a field can really hold. The entity reader
    // relies on this mark when it decides whether a later line may still fill the field.
    EXPECT_EQ(song->time, -1);
    EXPECT_EQ(song->pos, -1);
    EXPECT_EQ(song->id, -1);
    mpdReleaseSong(song);
}

TEST(SongRecordTest, CopyHoldsSeparateCopiesOfAllTwelveTexts)
{
    MpdSong *song = mpdCreateSong();
    // Holds the addresses of the members, not their values, so that one loop can fill them and
    // another can compare them. A new text field has to be added here and at the same index in
    // `copied`, and both loop bounds raised with it.
    char **fields[] = {&song->file,     &song->artist,    &song->title, &song->album,
                       &song->track,    &song->name,      &song->date,  &song->genre,
                       &song->composer, &song->performer, &song->disc,  &song->comment};
    // The texts differ from "text 0" to "text 11", so a copy that mixed up two fields would fail
    // the content check below.
    for (size_t i = 0; i < 12; i++)
        *fields[i] = strdup(("text " + std::to_string(i)).c_str());
    song->time = 245;
    song->pos = 3;
    song->id = 17;

    MpdSong *copy = mpdCopySong(song);
    const char *copied[] = {copy->file,     copy->artist,    copy->title, copy->album,
                            copy->track,    copy->name,      copy->date,  copy->genre,
                            copy->composer, copy->performer, copy->disc,  copy->comment};
    for (size_t i = 0; i < 12; i++) {
        ASSERT_NE(copied[i], nullptr) << i;
        // On char pointers EXPECT_NE compares addresses, while EXPECT_STREQ compares contents.
        // Together they show that the copy has the same text in memory of its own; a shared
        // pointer would be freed twice by the two releases.
        EXPECT_NE(copied[i], *fields[i]) << i;
        EXPECT_STREQ(copied[i], *fields[i]) << i;
    }
    EXPECT_EQ(copy->time, 245);
    EXPECT_EQ(copy->pos, 3);
    EXPECT_EQ(copy->id, 17);
    // Each release frees its own twelve texts; the sanitizer build reports any left over.
    mpdReleaseSong(song);
    mpdReleaseSong(copy);
}

TEST(SongRecordTest, CopyLeavesUnsetTextsNull)
{
    MpdSong *song = mpdCreateSong();
    // The text has to come from the malloc family, as strdup's does, because the song takes it
    // over and mpdReleaseSong frees it. A string literal here would break the release.
    song->title = strdup("Only a title");
    MpdSong *copy = mpdCopySong(song);
    EXPECT_STREQ(copy->title, "Only a title");
    EXPECT_EQ(copy->file, nullptr);
    EXPECT_EQ(copy->artist, nullptr);
    EXPECT_EQ(copy->time, -1);
    mpdReleaseSong(song);
    mpdReleaseSong(copy);
}

TEST(SongRecordTest, DirectoryAndPlaylistCopiesOwnTheirPaths)
{
    MpdDirectory *directory = mpdCreateDirectory();
    EXPECT_EQ(directory->path, nullptr);
    // Copying a record whose path is still null has to give null again, without handing the null
    // to a string function.
    MpdDirectory *emptyCopy = mpdCopyDirectory(directory);
    EXPECT_EQ(emptyCopy->path, nullptr);
    directory->path = strdup("music/rock");
    MpdDirectory *directoryCopy = mpdCopyDirectory(directory);
    EXPECT_NE(directoryCopy->path, directory->path);
    EXPECT_STREQ(directoryCopy->path, "music/rock");

    MpdPlaylistFile *playlist = mpdCreatePlaylistFile();
    EXPECT_EQ(playlist->path, nullptr);
    playlist->path = strdup("party");
    MpdPlaylistFile *playlistCopy = mpdCopyPlaylistFile(playlist);
    EXPECT_NE(playlistCopy->path, playlist->path);
    EXPECT_STREQ(playlistCopy->path, "party");

    // Source and copies are released one by one and in no special order, which works because no
    // two of them share a path.
    mpdReleaseDirectory(directory);
    mpdReleaseDirectory(emptyCopy);
    mpdReleaseDirectory(directoryCopy);
    mpdReleasePlaylistFile(playlist);
    mpdReleasePlaylistFile(playlistCopy);
}

TEST(SongRecordTest, ReleasingAnEntityReleasesItsEntryByKind)
{
    // No entry has been attached yet, so the release has to cope with a null entry pointer.
    MpdEntity *empty = mpdCreateEntity();
    EXPECT_EQ(empty->song, nullptr);
    mpdReleaseEntity(empty);

    MpdEntity *song = mpdCreateEntity();
    // The kind and the matching pointer have to be set together, since the release picks the entry
    // to free by the kind. The entity owns that entry, so the test does not release the song
    // itself.
    song->kind = MpdEntitySong;
    song->song = mpdCreateSong();
    song->song->file = strdup("a.ogg");
    mpdReleaseEntity(song);

    MpdEntity *directory = mpdCreateEntity();
    directory->kind = MpdEntityDirectory;
    directory->directory = mpdCreateDirectory();
    directory->directory->path = strdup("d");
    mpdReleaseEntity(directory);

    MpdEntity *playlist = mpdCreateEntity();
    playlist->kind = MpdEntityPlaylist;
    playlist->playlist = mpdCreatePlaylistFile();
    playlist->playlist->path = strdup("p");
    mpdReleaseEntity(playlist);

    // An entry under an unknown kind is not the entity's to interpret: left alone.
    MpdDirectory *foreign = mpdCreateDirectory();
    MpdEntity *unknown = mpdCreateEntity();
    unknown->kind = 7;
    unknown->directory = foreign;
    mpdReleaseEntity(unknown);
    // The directory is still the test's own after the entity is gone. Had mpdReleaseEntity freed
    // it, this call would free it a second time.
    mpdReleaseDirectory(foreign);
}

// Every release accepts null and does nothing, as free does, so that a caller may release
// whatever a reader returned without testing it first.
TEST(SongRecordTest, EveryReleaseAcceptsNull)
{
    mpdReleaseSong(nullptr);
    mpdReleaseDirectory(nullptr);
    mpdReleasePlaylistFile(nullptr);
    mpdReleaseEntity(nullptr);
    mpdReleaseOutput(nullptr);
    mpdReleaseStatus(nullptr);
    mpdReleaseStats(nullptr);
    mpdReleaseCountStats(nullptr);
    mpdReleasePair(nullptr);
}

TEST(TagNamesTest, TableHoldsTheThirteenNamesInOrder)
{
    // The index in this list is the tag kind. The name at the Filename kind is "Filename",
    // although the protocol key that mpdNextTag looks for under that kind is "file".
    const char *expected[] = {"Artist", "Album",    "Title",    "Track",     "Name",
                              "Genre",  "Date",     "Composer", "Performer", "Comment",
                              "Disc",   "Filename", "Any"};
    // This has to be a fatal check: with a larger count the loop below would read past the end of
    // `expected`.
    ASSERT_EQ(MpdTagKindCount, 13);
    for (int i = 0; i < MpdTagKindCount; i++)
        EXPECT_STREQ(mpdTagNames[i], expected[i]) << i;
}

TEST_F(EntityTest, AnEmptyAnswerHasNoEntity)
{
    ask("OK\n");
    EXPECT_EQ(mpdNextEntity(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->responseDone, 1);
    // Asking again after the end is allowed and leaves the error at 0. That differs from
    // mpdReadElement, which reports an error when it is called on a finished answer.
    EXPECT_EQ(mpdNextEntity(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

TEST_F(EntityTest, EveryKeyOfTheSongFillsItsField)
{
    // Track and Disc stay texts, so "3/12" keeps its total, while Time, Pos and Id are converted
    // to numbers. The values all differ, so a key stored in the wrong field shows up.
    ask("file: music/a.flac\nArtist: The Artist\nTitle: A Title\nAlbum: An Album\n"
        "Track: 3/12\nName: Stream\nDate: 1999-05\nGenre: Rock\nComposer: C\n"
        "Performer: P\nDisc: 1/2\nComment: nice\nTime: 245\nPos: 4\nId: 31\nOK\n");
    MpdEntity *entity = mpdNextEntity(conn);
    ASSERT_NE(entity, nullptr) << conn->errorText;
    ASSERT_EQ(entity->kind, MpdEntitySong);
    // A borrowed pointer: the song belongs to the entity and is gone after mpdReleaseEntity.
    const MpdSong *song = entity->song;
    EXPECT_EQ(text(song->file), "music/a.flac");
    EXPECT_EQ(text(song->artist), "The Artist");
    EXPECT_EQ(text(song->title), "A Title");
    EXPECT_EQ(text(song->album), "An Album");
    EXPECT_EQ(text(song->track), "3/12");
    EXPECT_EQ(text(song->name), "Stream");
    EXPECT_EQ(text(song->date), "1999-05");
    EXPECT_EQ(text(song->genre), "Rock");
    EXPECT_EQ(text(song->composer), "C");
    EXPECT_EQ(text(song->performer), "P");
    EXPECT_EQ(text(song->disc), "1/2");
    EXPECT_EQ(text(song->comment), "nice");
    EXPECT_EQ(song->time, 245);
    EXPECT_EQ(song->pos, 4);
    EXPECT_EQ(song->id, 31);
    mpdReleaseEntity(entity);
    EXPECT_EQ(mpdNextEntity(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

TEST_F(EntityTest, ValueBytesAreKeptExactly)
{
    // The separator is the colon and a single space. Of the three spaces after "Title:" the first
    // belongs to it and two stay in the value; the later " : " does not split the line again, and
    // the UTF-8 bytes pass through unchanged.
    ask("file: a\nTitle:   spaced \xc3\xa9t\xc3\xa9 : colon\nOK\n");
    MpdEntity *entity = mpdNextEntity(conn);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(text(entity->song->title), "  spaced \xc3\xa9t\xc3\xa9 : colon");
    mpdReleaseEntity(entity);
}

TEST_F(EntityTest, TheFirstNonEmptyValueOfAKeyWins)
{
    // An empty text counts as unset, so the first Title line leaves the field open and "Later"
    // fills it. The second Artist line finds the field taken and is dropped.
    ask("file: a\nArtist: First\nArtist: Second\nTitle: \nTitle: Later\n"
        "Time: -1\nTime: 200\nId: x\nId: 5\nOK\n");
    MpdEntity *entity = mpdNextEntity(conn);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(text(entity->song->artist), "First");
    EXPECT_EQ(text(entity->song->title), "Later");
    // -1 counts as not set, so the later line fills the field.
    EXPECT_EQ(entity->song->time, 200);
    // A value that is not a number stores 0, which counts as set.
    EXPECT_EQ(entity->song->id, 0);
    mpdReleaseEntity(entity);
}

TEST_F(EntityTest, KeysAreCaseSensitiveAndUnknownKeysArePassedOver)
{
    // The wrongly cased lines come first on purpose: if case were ignored, "lower" would fill the
    // artist and the first-value rule would then keep "Right" out.
    ask("file: a\nartist: lower\nTITLE: upper\nLast-Modified: 2008\nArtist: Right\nOK\n");
    MpdEntity *entity = mpdNextEntity(conn);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(text(entity->song->artist), "Right");
    EXPECT_EQ(entity->song->title, nullptr);
    mpdReleaseEntity(entity);
}

TEST_F(EntityTest, EachStartKeyBeginsTheNextEntity)
{
    // This gives five entities: song a, song b, directory music, playlist party and song c. The
    // reader learns that one is complete only by meeting the next start key, so it has by then
    // read one pair too far.
    ask("file: a\nArtist: X\nfile: b\ndirectory: music\nArtist: Y\nTime: 5\n"
        "playlist: party\nTitle: Z\nfile: c\nOK\n");

    MpdEntity *first = mpdNextEntity(conn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, MpdEntitySong);
    EXPECT_EQ(text(first->song->file), "a");
    EXPECT_EQ(text(first->song->artist), "X");
    // The pair that started the next entity stays current.
    ASSERT_NE(conn->currentPair, nullptr);
    EXPECT_STREQ(conn->currentPair->key, "file");
    EXPECT_STREQ(conn->currentPair->value, "b");
    mpdReleaseEntity(first);

    MpdEntity *second = mpdNextEntity(conn);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(text(second->song->file), "b");
    // The second song starts from the pair left current by the first call. A null artist shows
    // that nothing of the first song carries over.
    EXPECT_EQ(second->song->artist, nullptr);
    mpdReleaseEntity(second);

    // A directory takes only its path; the song keys that follow are consumed.
    MpdEntity *directory = mpdNextEntity(conn);
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->kind, MpdEntityDirectory);
    EXPECT_EQ(text(directory->directory->path), "music");
    mpdReleaseEntity(directory);

    MpdEntity *playlist = mpdNextEntity(conn);
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->kind, MpdEntityPlaylist);
    EXPECT_EQ(text(playlist->playlist->path), "party");
    mpdReleaseEntity(playlist);

    MpdEntity *last = mpdNextEntity(conn);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(text(last->song->file), "c");
    // "Title: Z" stood between the playlist and this song and was consumed with the playlist, so
    // it must not turn up here.
    EXPECT_EQ(last->song->title, nullptr);
    mpdReleaseEntity(last);

    EXPECT_EQ(mpdNextEntity(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

TEST_F(EntityTest, PositionIdChangesGiveSongsWithoutFiles)
{
    // In this answer "cpos" is the start key: each one opens a new song and supplies its position,
    // and the Id line that follows completes it. With no "file" line the file stays null, so
    // callers cannot rely on it being set.
    server.setAnswer("plchangesposid \"7\"", "cpos: 3\nId: 17\ncpos: 4\nId: 9\nOK\n");
    mpdSendPlChangesPosId(conn, 7);
    const int positions[] = {3, 4};
    const int ids[] = {17, 9};
    for (int i = 0; i < 2; i++) {
        MpdEntity *entity = mpdNextEntity(conn);
        ASSERT_NE(entity, nullptr) << conn->errorText;
        EXPECT_EQ(entity->kind, MpdEntitySong);
        EXPECT_EQ(entity->song->file, nullptr);
        EXPECT_EQ(entity->song->pos, positions[i]);
        EXPECT_EQ(entity->song->id, ids[i]);
        mpdReleaseEntity(entity);
    }
    EXPECT_EQ(mpdNextEntity(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

TEST_F(EntityTest, AnAnswerNotStartingWithAnEntityKeyIsAParseProblem)
{
    // "Artist" is a song key but not one that can open an entity, so there is nothing to attach it
    // to.
    ask("Artist: X\nfile: a\nOK\n");
    for (int attempt = 0; attempt < 2; attempt++) {
        EXPECT_EQ(mpdNextEntity(conn), nullptr);
        EXPECT_EQ(conn->error, MpdErrGeneral);
        EXPECT_STREQ(conn->errorText, "problem parsing song info");
        // The pair is not consumed, so the second call fails the same way.
        ASSERT_NE(conn->currentPair, nullptr);
        EXPECT_STREQ(conn->currentPair->key, "Artist");
        EXPECT_STREQ(conn->currentPair->value, "X");
    }
    // mpdNextEntity cannot get past the offending pair, so draining is the way to finish the
    // answer and make the connection ready again.
    mpdDrainResponse(conn);
    EXPECT_EQ(conn->responseDone, 1);
}

TEST_F(EntityTest, AFailureInsideAnEntityReturnsWhatWasGathered)
{
    // The ACK arrives while the song is still open. The song is returned with the error set, so a
    // caller has to check conn->error even after a non-null result.
    ask("file: a\nArtist: X\nACK [50@0] {playlistinfo} gone\n");
    MpdEntity *entity = mpdNextEntity(conn);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(text(entity->song->artist), "X");
    EXPECT_EQ(conn->error, MpdErrAck);
    mpdReleaseEntity(entity);
    EXPECT_EQ(mpdNextEntity(conn), nullptr);
}

TEST_F(EntityTest, EntitiesStopAtTheSeparatorOfAnOkList)
{
    FakeServer listServer;
    listServer.greet().serve([](const std::string &line) -> std::string {
        return line == "command_list_end" ? "file: a\nlist_OK\nfile: b\nlist_OK\nOK\n" : "";
    });
    listServer.start();
    MpdConnection *list = mpdOpen("127.0.0.1", listServer.port(), 1.0f);
    ASSERT_EQ(list->error, 0);
    // In an ok list each command's answer is closed by its own list_OK, and a final OK ends the
    // whole. The server sends all of it when the end line arrives.
    mpdBeginCommandListOk(list);
    mpdSendCurrentSong(list);
    mpdSendCurrentSong(list);
    mpdEndCommandList(list);

    MpdEntity *first = mpdNextEntity(list);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text(first->song->file), "a");
    mpdReleaseEntity(first);
    // At a separator both iterators return null without an error and stay there. Null therefore
    // means the end of this command's answer, and mpdAdvanceListOk has to be called to reach the
    // next one.
    EXPECT_EQ(mpdNextEntity(list), nullptr);
    EXPECT_EQ(mpdNextValue(list, "file"), nullptr);
    EXPECT_EQ(list->error, 0);
    EXPECT_EQ(mpdAdvanceListOk(list), 0);
    MpdEntity *second = mpdNextEntity(list);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(text(second->song->file), "b");
    mpdReleaseEntity(second);
    mpdDrainResponse(list);
    EXPECT_EQ(list->error, 0) << list->errorText;
    mpdClose(list);
}

TEST_F(EntityTest, NextValueReturnsEachValueOfItsKey)
{
    // The Artist pair is skipped, but the empty Album is returned as "". Callers must not take an
    // empty text for the end, which is marked by null.
    server.setAnswer("list album", "Album: One\nArtist: skip\nAlbum: \nAlbum: Two\nOK\n");
    mpdBeginTagList(conn, MpdTagAlbum);
    mpdSubmitSearch(conn);
    const char *expected[] = {"One", "", "Two"};
    for (const char *value : expected) {
        char *got = mpdNextAlbum(conn);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, value);
        // The pair stays current; the copy is the caller's.
        EXPECT_NE(got, conn->currentPair->value);
        free(got);
    }
    EXPECT_EQ(mpdNextAlbum(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(mpdNextAlbum(conn), nullptr);
}

TEST_F(EntityTest, NextValuePassesOverAPairCurrentOnEntry)
{
    ask("Title: first\nTitle: second\nOK\n");
    // Makes the first Title current by hand. mpdNextTitle reads before it looks, so it returns
    // "second", whereas mpdNextEntity starts from a pair that is already current. Mixing the two
    // kinds of iterator can therefore lose a pair.
    mpdReadElement(conn);
    ASSERT_NE(conn->currentPair, nullptr);
    char *value = mpdNextTitle(conn);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "second");
    free(value);
}

TEST_F(EntityTest, NextValueOnAnEmptyAnswerOrAfterAnAckIsNull)
{
    ask("OK\n");
    EXPECT_EQ(mpdNextArtist(conn), nullptr);
    EXPECT_EQ(conn->error, 0);

    // A second command is accepted here because the call above read the first answer up to its OK.
    ask("ACK [50@0] {playlistinfo} gone\n");
    EXPECT_EQ(mpdNextArtist(conn), nullptr);
    EXPECT_EQ(conn->error, MpdErrAck);
}

// Each tag kind reads its own key; Filename reads "file".
struct TagCase {
    int kind;
    const char *key;
};

class NextTagTest : public EntityTest, public ::testing::WithParamInterface<TagCase>
{
};

TEST_P(NextTagTest, ReadsTheKeyOfTheKind)
{
    const TagCase &c = GetParam();
    // The leading foreign pair makes the reader skip something first. For the Artist kind the
    // answer is "Other: no", "Artist: wanted", "OK".
    ask(std::string("Other: no\n") + c.key + ": wanted\nOK\n");
    char *value = mpdNextTag(conn, c.kind);
    ASSERT_NE(value, nullptr) << c.key;
    EXPECT_STREQ(value, "wanted");
    free(value);
    EXPECT_EQ(mpdNextTag(conn, c.kind), nullptr);
}

// Covers twelve of the thirteen kinds. MpdTagAny has no key of its own and is tested below with
// the refused values.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NextTagTest,
    ::testing::Values(TagCase{MpdTagArtist, "Artist"}, TagCase{MpdTagAlbum, "Album"},
                      TagCase{MpdTagTitle, "Title"}, TagCase{MpdTagTrack, "Track"},
                      TagCase{MpdTagName, "Name"}, TagCase{MpdTagGenre, "Genre"},
                      TagCase{MpdTagDate, "Date"}, TagCase{MpdTagComposer, "Composer"},
                      TagCase{MpdTagPerformer, "Performer"}, TagCase{MpdTagComment, "Comment"},
                      TagCase{MpdTagDisc, "Disc"}, TagCase{MpdTagFilename, "file"}));

TEST_F(EntityTest, NextTagRefusesAnyAndOutOfRangeKindsWithoutReading)
{
    // The first line carries the display name from the tag table. It must not match, since the
    // Filename kind reads "file".
    ask("Filename: not this\nfile: a.ogg\nOK\n");
    // MpdTagKindCount is the first index past the name table, and the negative values test the
    // lower bound. The smallest int is written as a subtraction because 2147483648 does not fit an
    // int.
    for (int kind : {(int)MpdTagAny, (int)MpdTagKindCount, -1, -2147483647 - 1}) {
        EXPECT_EQ(mpdNextTag(conn, kind), nullptr) << kind;
        EXPECT_EQ(conn->currentPair, nullptr) << kind;
        // A refusal looks like the end of an answer by its null result and its error of 0. The
        // answer still being open is what tells the two apart.
        EXPECT_EQ(conn->responseDone, 0) << kind;
        EXPECT_EQ(conn->error, 0) << kind;
    }
    // Nothing was read, so the whole answer is still there.
    char *file = mpdNextTag(conn, MpdTagFilename);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file, "a.ogg");
    free(file);
    mpdDrainResponse(conn);
}

} // namespace
