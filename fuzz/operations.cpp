// One exchange per letter, each as a caller of the protocol client would run it.
#include "fuzz/operations.h"
#include "fuzz/require.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// strlen makes the sanitizer check that a text is allocated and terminated.
volatile size_t touched;

// A null text is passed over, so optional fields can be handed in unchecked. The sum goes into a
// volatile, which keeps the compiler from dropping the strlen calls as unused.
void touch(const char *text)
{
    if (text != nullptr)
        touched += strlen(text);
}

// Takes over the status and releases it, so a caller must not use the pointer afterwards. Null is
// accepted and means the reader returned no status.
void checkStatus(MpdStatus *status)
{
    if (status == nullptr)
        return;
    // A returned status always has had a "state" line.
    REQUIRE(status->state >= MpdStateUnknown && status->state <= MpdStatePause);
    touch(status->error);
    mpdReleaseStatus(status);
}

// Reads the texts and releases nothing; checkEntity releases the entity that holds the song once
// this returns. A text field missing from the array below goes unchecked.
void checkSong(const MpdSong *song)
{
    const char *texts[] = {song->file,     song->artist,    song->title, song->album,
                           song->track,    song->name,      song->date,  song->genre,
                           song->composer, song->performer, song->disc,  song->comment};
    for (const char *text : texts) {
        touch(text);
        // Empty values are passed over, so a text that is set is never empty, except a
        // "file" value itself, which starts the song whatever it holds.
        REQUIRE(text == nullptr || text == song->file || text[0] != '\0');
    }
}

// Releases the entity; false when there was none.
bool checkEntity(MpdEntity *entity)
{
    if (entity == nullptr)
        return false;
    switch (entity->kind) {
    case MpdEntitySong:
        REQUIRE(entity->song != nullptr);
        checkSong(entity->song);
        break;
    case MpdEntityDirectory:
        REQUIRE(entity->directory != nullptr && entity->directory->path != nullptr);
        touch(entity->directory->path);
        break;
    case MpdEntityPlaylist:
        REQUIRE(entity->playlist != nullptr && entity->playlist->path != nullptr);
        touch(entity->playlist->path);
        break;
    default:
        // A string literal is a non-null pointer, so its negation is false and this check fails
        // whenever it is reached.
        REQUIRE(!"entity of an unknown kind");
    }
    // The release comes last because the checks above read texts through the entity.
    mpdReleaseEntity(entity);
    return true;
}

void readEntities(MpdConnection *conn)
{
    // The body is empty because checkEntity does the work: it checks and releases one entity, and
    // its false on null ends the loop.
    while (checkEntity(mpdNextEntity(conn))) {
    }
}

// `next` is the reader that draws one value per call. Each value belongs to the caller and is
// freed here; null ends the loop.
void readValues(MpdConnection *conn, char *(*next)(MpdConnection *))
{
    while (char *value = next(conn)) {
        touch(value);
        free(value);
    }
}

void readFileValues(MpdConnection *conn)
{
    // Kinds outside the table are refused without reading.
    REQUIRE(mpdNextTag(conn, MpdTagAny) == nullptr);
    REQUIRE(mpdNextTag(conn, -1) == nullptr);
    while (char *value = mpdNextTag(conn, MpdTagFilename)) {
        touch(value);
        free(value);
    }
}

void readOutputs(MpdConnection *conn)
{
    while (MpdOutput *output = mpdNextOutput(conn)) {
        touch(output->name);
        mpdReleaseOutput(output);
    }
}

void readStats(MpdConnection *conn)
{
    MpdStats *stats = mpdReadStats(conn);
    if (stats != nullptr)
        mpdReleaseStats(stats);
}

void readCount(MpdConnection *conn)
{
    MpdCountStats *count = mpdReadCountStats(conn);
    if (count != nullptr)
        mpdReleaseCountStats(count);
}

// Three commands in an ok list, each answer read by its own reader.
void runOkList(MpdConnection *conn)
{
    // The answers are read in the order the commands were sent. An advance that returns 0 allows
    // the next reader to run; otherwise that reader is skipped, and the closing drain still runs.
    mpdBeginCommandListOk(conn);
    mpdSendStatus(conn);
    mpdSendCurrentSong(conn);
    mpdSendOutputs(conn);
    mpdEndCommandList(conn);
    checkStatus(mpdReadStatus(conn));
    if (mpdAdvanceListOk(conn) == 0)
        readEntities(conn);
    if (mpdAdvanceListOk(conn) == 0)
        readOutputs(conn);
    mpdAdvanceListOk(conn);
    mpdDrainResponse(conn);
}

// A plain list: one answer for both commands.
void runPlainList(MpdConnection *conn)
{
    mpdBeginCommandList(conn);
    mpdSendStatus(conn);
    mpdSendPlaylistInfo(conn, -1);
    mpdEndCommandList(conn);
    // Two readers share the one answer, so order matters: the status reader goes first and
    // readEntities takes up what it leaves.
    checkStatus(mpdReadStatus(conn));
    readEntities(conn);
    mpdDrainResponse(conn);
}

} // namespace

// The letters keep no state of their own; what one meets depends on what earlier letters left in
// the record. With "bsE", for example, `b` begins an ok list, `s` sends and reads a status while
// it is open, and `E` ends it.
void runOperation(MpdConnection *conn, char letter)
{
    switch (letter) {
    case 's':
        mpdSendStatus(conn);
        checkStatus(mpdReadStatus(conn));
        break;
    case 't':
        mpdSendStats(conn);
        readStats(conn);
        break;
    case 'c':
        // The text is a complete command, so it carries its own quotes and line feed.
        mpdSendCommand(conn, "count artist \"x\"\n");
        readCount(conn);
        break;
    case 'u':
        // As the application reads the current song: one entity.
        mpdSendCurrentSong(conn);
        checkEntity(mpdNextEntity(conn));
        break;
    case 'e':
        mpdSendPlaylistInfo(conn, -1);
        readEntities(conn);
        break;
    case 'v':
        mpdSendCommand(conn, "list artist\n");
        readValues(conn, mpdNextArtist);
        break;
    case 'f':
        mpdSendListPlaylist(conn, "x");
        readFileValues(conn);
        break;
    case 'C':
        mpdSendCommands(conn);
        readValues(conn, mpdNextCommand);
        break;
    case 'o':
        mpdSendOutputs(conn);
        readOutputs(conn);
        break;
    case 'i':
        // The argument is a "b" \c once the C escapes are undone: spaces, quotes and a backslash
        // in one value.
        mpdSendAddId(conn, "a \"b\" \\c");
        mpdDrainResponse(conn);
        break;
    case 'U':
        mpdSendUpdate(conn);
        mpdReadUpdateId(conn);
        mpdDrainResponse(conn);
        break;
    case 'p':
        mpdSendPlay(conn);
        mpdDrainResponse(conn);
        break;
    case 'l':
        runOkList(conn);
        break;
    case 'L':
        runPlainList(conn);
        break;
    // Single steps, in any order a careless caller might take them.
    case 'a':
        mpdAdvanceListOk(conn);
        break;
    case 'd':
        mpdDrainResponse(conn);
        break;
    case 'D':
        mpdDrainToListOk(conn);
        break;
    case 'r':
        mpdReadElement(conn);
        // The pair stays with the record, so it is read here but not released.
        if (conn->currentPair != nullptr) {
            touch(conn->currentPair->key);
            touch(conn->currentPair->value);
        }
        break;
    case 'n':
        checkEntity(mpdNextEntity(conn));
        break;
    case 'S':
        checkStatus(mpdReadStatus(conn));
        break;
    case 'b':
        mpdBeginCommandListOk(conn);
        break;
    case 'B':
        mpdBeginCommandList(conn);
        break;
    case 'E':
        mpdEndCommandList(conn);
        break;
    default:
        break;
    }
}

void checkConnection(const MpdConnection *conn)
{
    REQUIRE(conn->bufferStart >= 0);
    REQUIRE(conn->bufferStart <= conn->bufferFill);
    REQUIRE(conn->bufferFill <= MpdBufferSize);
    // The bounds checks above come first because bufferFill is the index here. It may equal
    // MpdBufferSize, so the array needs one byte beyond that size for the terminator.
    REQUIRE(conn->readBuffer[conn->bufferFill] == '\0');
    REQUIRE(memchr(conn->errorText, '\0', MpdErrorTextSize) != nullptr);
    // This holds in both directions: an error without text fails, and so does text left behind
    // without an error.
    REQUIRE((conn->error == MpdErrNone) == (conn->errorText[0] == '\0'));
    // The range test relies on the codes from MpdErrTimeout to MpdErrOverrun lying together; a
    // code added outside it would fail here.
    REQUIRE(conn->error == MpdErrNone || conn->error == MpdErrGeneral ||
            (conn->error >= MpdErrTimeout && conn->error <= MpdErrOverrun));
    REQUIRE(conn->pendingListOks >= 0);
    REQUIRE(conn->responseDone == 0 || conn->responseDone == 1);
    REQUIRE(conn->listOkSeen == 0 || conn->listOkSeen == 1);
    REQUIRE(conn->listMode >= 0 && conn->listMode <= 2);
    // A pair kept between exchanges must still point at live, terminated texts, since a later step
    // may read it.
    if (conn->currentPair != nullptr) {
        touch(conn->currentPair->key);
        touch(conn->currentPair->value);
    }
}
