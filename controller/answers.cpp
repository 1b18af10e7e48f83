/*
 * Turns the server's answers, fed in one item at a time, into status, entity, value and output
 * records. Each add() takes one item and updates what its class gathers; finish() of the status
 * and entity classes returns an error text, empty when the answer was usable. The entity class
 * keeps one entry open at a time, because an entry's end shows only when the next one starts or
 * the answer ends, and then passes it to the take callback. Text kept in the C records is copied
 * with strdup, so it does not depend on the item.
 */
#include "controller/answers.h"

#include <cstdlib>
#include <cstring>

#include "protocol/internal.h"

namespace
{

bool isKey(const MpdItem &item, const char *key)
{
    return strcmp(item.key, key) == 0;
}

// The text after the first colon, or null when there is none or nothing follows it.
const char *afterColon(const char *value)
{
    const char *colon = strchr(value, ':');
    if (colon == nullptr || colon[1] == '\0')
        return nullptr;
    // The result points into the given text, so it lives no longer than that text and can be
    // searched again: "44100:16:2" gives "16:2", then "2".
    return colon + 1;
}

// Keeps the first value when a tag comes twice: a field that already holds text is left alone, so
// its earlier copy is not lost.
void fillText(char **field, const char *value)
{
    if (*field == nullptr)
        *field = strdup(value);
}

// Here -1 stands for a number not yet given, so the first value wins unless it parses to -1
// itself.
void fillNumber(int *field, const char *value)
{
    if (*field == -1)
        *field = mpdParseInt(value);
}

void fillSong(MpdSong *song, const MpdItem &item)
{
    // Maps a tag to the place of its field inside MpdSong, so one loop serves the text tags. Each
    // offset must name a char * field, since the cast below relies on it.
    static const struct {
        const char *key;
        size_t offset;
    } texts[] = {
        {"Artist", offsetof(MpdSong, artist)},       {"Album", offsetof(MpdSong, album)},
        {"Title", offsetof(MpdSong, title)},         {"Track", offsetof(MpdSong, track)},
        {"Name", offsetof(MpdSong, name)},           {"Date", offsetof(MpdSong, date)},
        {"Genre", offsetof(MpdSong, genre)},         {"Composer", offsetof(MpdSong, composer)},
        {"Performer", offsetof(MpdSong, performer)}, {"Disc", offsetof(MpdSong, disc)},
        {"Comment", offsetof(MpdSong, comment)}};
    for (const auto &text : texts)
        if (isKey(item, text.key)) {
            fillText((char **)((char *)song + text.offset), item.value);
            return;
        }
    if (isKey(item, "Time"))
        fillNumber(&song->time, item.value);
    else if (isKey(item, "Pos"))
        fillNumber(&song->pos, item.value);
    else if (isKey(item, "Id"))
        fillNumber(&song->id, item.value);
}

// Returns a new entity when the item's key opens an entry, and null for a key that describes the
// entry already open. The caller takes over the result.
MpdEntity *startEntity(const MpdItem &item)
{
    MpdEntity *entity = nullptr;
    if (isKey(item, "file")) {
        entity = mpdCreateEntity();
        entity->kind = MpdEntitySong;
        entity->song = mpdCreateSong();
        entity->song->file = strdup(item.value);
    } else if (isKey(item, "directory")) {
        entity = mpdCreateEntity();
        entity->kind = MpdEntityDirectory;
        entity->directory = mpdCreateDirectory();
        entity->directory->path = strdup(item.value);
    } else if (isKey(item, "playlist")) {
        entity = mpdCreateEntity();
        entity->kind = MpdEntityPlaylist;
        entity->playlist = mpdCreatePlaylistFile();
        entity->playlist->path = strdup(item.value);
    } else if (isKey(item, "cpos")) {
        // This line opens a song known by its position alone: no file is set here.
        entity = mpdCreateEntity();
        entity->kind = MpdEntitySong;
        entity->song = mpdCreateSong();
        entity->song->pos = mpdParseInt(item.value);
    }
    return entity;
}

} // namespace

StatusAnswer::StatusAnswer()
{
    // Zero is the start for the fields not named below. -1 marks a number not yet received, and
    // MpdStateNone lets finish() see that no state line came.
    memset(&record, 0, sizeof record);
    record.volume = -1;
    record.playlistLength = -1;
    record.playlistVersion = -1;
    record.state = MpdStateNone;
    record.xfade = -1;
}

StatusAnswer::~StatusAnswer()
{
    free(record.error);
}

void StatusAnswer::add(const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    const char *value = item.value;
    if (isKey(item, "volume")) {
        record.volume = mpdParseInt(value);
    } else if (isKey(item, "repeat")) {
        record.repeat = mpdParseInt(value);
    } else if (isKey(item, "random")) {
        record.random = mpdParseInt(value);
    } else if (isKey(item, "playlist")) {
        // In a status answer this key carries a number, the version, and not a path as in
        // startEntity().
        record.playlistVersion = (long long)mpdParseInt(value);
    } else if (isKey(item, "playlistlength")) {
        record.playlistLength = mpdParseInt(value);
    } else if (isKey(item, "bitrate")) {
        record.bitrate = mpdParseInt(value);
    } else if (isKey(item, "state")) {
        if (strcmp(value, "play") == 0)
            record.state = MpdStatePlay;
        else if (strcmp(value, "stop") == 0)
            record.state = MpdStateStop;
        else if (strcmp(value, "pause") == 0)
            record.state = MpdStatePause;
        else
            record.state = MpdStateUnknown;
    } else if (isKey(item, "song")) {
        record.song = mpdParseInt(value);
    } else if (isKey(item, "songid")) {
        record.songId = mpdParseInt(value);
    } else if (isKey(item, "time")) {
        // The value is elapsed and total time, as in "12:345", where total becomes "345". With
        // nothing after the colon both fields stay as they were.
        const char *total = afterColon(value);
        if (total != nullptr) {
            record.timeElapsed = mpdParseInt(value);
            record.timeTotal = mpdParseInt(total);
        }
    } else if (isKey(item, "error")) {
        // A second error line replaces the first, whose copy must be freed before the pointer is
        // overwritten.
        free(record.error);
        record.error = strdup(value);
    } else if (isKey(item, "xfade")) {
        record.xfade = mpdParseInt(value);
    } else if (isKey(item, "updating_db")) {
        record.updatingDb = mpdParseInt(value);
    } else if (isKey(item, "audio")) {
        const char *bits = afterColon(value);
        if (bits != nullptr) {
            record.audioRate = mpdParseInt(value);
            record.audioBits = mpdParseInt(bits);
            // The channel count is optional: "44100:16:2" sets all three fields, while "44100:16"
            // leaves audioChannels alone.
            const char *channels = afterColon(bits);
            if (channels != nullptr)
                record.audioChannels = mpdParseInt(channels);
        }
    }
}

QByteArray StatusAnswer::finish() const
{
    if (record.state == MpdStateNone)
        return QByteArrayLiteral("state not found");
    return QByteArray();
}

MpdStatus StatusAnswer::status() const
{
    // The copy is shallow, so its error pointer is cleared: the text stays owned by this object,
    // whose destructor frees it, and the copy may outlive it without a dangling pointer.
    MpdStatus copy = record;
    copy.error = nullptr;
    return copy;
}

EntityAnswer::~EntityAnswer()
{
    mpdReleaseEntity(current);
}

void EntityAnswer::add(const MpdItem &item)
{
    // After an error, or once drop() has cleared take, the rest of the answer is passed over.
    if (item.kind != MpdItemPair || !error.isEmpty() || take == nullptr)
        return;
    MpdEntity *next = startEntity(item);
    if (next != nullptr) {
        // A new entry's first line is the sign that the one before is complete. The finished
        // entity goes to take and is not released here.
        if (current != nullptr)
            take(current);
        current = next;
        started = true;
        return;
    }
    if (!started) {
        // The blocking reader stops at an answer that does not begin with an entry.
        error = QByteArrayLiteral("problem parsing song info");
        return;
    }
    // Detail lines are used for songs alone; those after a directory or a playlist are passed
    // over. An empty value is skipped too, as it would otherwise occupy the field.
    if (current->kind == MpdEntitySong && item.valueLength != 0)
        fillSong(current->song, item);
}

QByteArray EntityAnswer::finish()
{
    // The last entry has no follower to push it out, so it is handed over here. Clearing current
    // afterwards keeps the destructor from releasing it again.
    if (current != nullptr && take != nullptr)
        take(current);
    else
        mpdReleaseEntity(current);
    current = nullptr;
    return error;
}

void EntityAnswer::drop()
{
    // With take cleared, add() turns later items away and finish() hands nothing over.
    take = nullptr;
    mpdReleaseEntity(current);
    current = nullptr;
}

void ValueAnswer::add(const MpdItem &item)
{
    // The value is copied by its byte count, not up to the first zero byte.
    if (item.kind == MpdItemPair && key == item.key)
        values.append(QByteArray(item.value, (int)item.valueLength));
}

void OutputAnswer::add(const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    if (isKey(item, "outputid")) {
        // An id opens a new output; its name and state arrive on later lines and go to the last
        // output in the list.
        outputs.append({mpdParseInt(item.value), QByteArray(), false});
        return;
    }
    // Lines before the first id belong to no output.
    if (outputs.isEmpty())
        return;
    if (isKey(item, "outputname"))
        outputs.last().name = QByteArray(item.value, (int)item.valueLength);
    else if (isKey(item, "outputenabled"))
        outputs.last().enabled = mpdParseInt(item.value) != 0;
}
