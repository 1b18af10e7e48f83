// The answers of "status", "stats" and a count request, parsed into plain records.
#include "protocol/builders.h"
#include "protocol/internal.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The text after the first colon of `value`, or null when there is no colon or nothing
// follows it; "time" and "audio" values are then left alone.
const char *afterColon(const char *value)
{
    // The result points into `value` itself, so it lives only as long as that string. "44100:16:2"
    // gives "16:2"; "240" and "240:" both give null.
    const char *colon = strchr(value, ':');
    if (colon == nullptr || colon[1] == '\0')
        return nullptr;
    return colon + 1;
}

} // namespace

// Keys are compared whole and with case; an unknown key changes nothing. A field whose line never
// comes keeps what mpdCreateStatus gave it, and a repeated key overwrites. `status->error` must be
// null or heap memory on entry, because an "error" pair frees it.
void mpdStatusTakePair(MpdStatus *status, const char *key, const char *value)
{
    if (strcmp(key, "volume") == 0) {
        status->volume = mpdParseInt(value);
    } else if (strcmp(key, "repeat") == 0) {
        status->repeat = mpdParseInt(value);
    } else if (strcmp(key, "random") == 0) {
        status->random = mpdParseInt(value);
    } else if (strcmp(key, "playlist") == 0) {
        // The version is read as a 32-bit number and widened with its sign.
        status->playlistVersion = (long long)mpdParseInt(value);
    } else if (strcmp(key, "playlistlength") == 0) {
        status->playlistLength = mpdParseInt(value);
    } else if (strcmp(key, "bitrate") == 0) {
        status->bitrate = mpdParseInt(value);
    } else if (strcmp(key, "state") == 0) {
        // An unrecognised word is stored as MpdStateUnknown, so MpdStateNone keeps its one use
        // here: no "state" line was taken.
        if (strcmp(value, "play") == 0)
            status->state = MpdStatePlay;
        else if (strcmp(value, "stop") == 0)
            status->state = MpdStateStop;
        else if (strcmp(value, "pause") == 0)
            status->state = MpdStatePause;
        else
            status->state = MpdStateUnknown;
    } else if (strcmp(key, "song") == 0) {
        status->song = mpdParseInt(value);
    } else if (strcmp(key, "songid") == 0) {
        status->songId = mpdParseInt(value);
    } else if (strcmp(key, "time") == 0) {
        const char *total = afterColon(value);
        // For "12:240", `total` is "240" and the elapsed part is parsed from the whole text, which
        // relies on mpdParseInt stopping at the colon. For "12" both times stay as they were.
        if (total != nullptr) {
            status->timeElapsed = mpdParseInt(value);
            status->timeTotal = mpdParseInt(total);
        }
    } else if (strcmp(key, "error") == 0) {
        // A repeated line replaces the earlier text, which must not be lost unreleased.
        free(status->error);
        // The record owns this copy, and mpdReleaseStatus frees it.
        status->error = strdup(value);
    } else if (strcmp(key, "consume") == 0) {
        status->consume = mpdParseInt(value);
    } else if (strcmp(key, "single") == 0) {
        // "oneshot" is a word, not a number, so it gets 2 to stay distinct from the plain off and
        // on values 0 and 1.
        status->single = strcmp(value, "oneshot") == 0 ? 2 : mpdParseInt(value);
    } else if (strcmp(key, "xfade") == 0) {
        status->xfade = mpdParseInt(value);
    } else if (strcmp(key, "updating_db") == 0) {
        status->updatingDb = mpdParseInt(value);
    } else if (strcmp(key, "audio") == 0) {
        const char *bits = afterColon(value);
        if (bits != nullptr) {
            status->audioRate = mpdParseInt(value);
            status->audioBits = mpdParseInt(bits);
            // The second search starts after the first colon: "44100:16:2" leaves "16:2" in `bits`
            // and "2" in `channels`. With "44100:16" the rate and bits are stored and the channels
            // keep their earlier value.
            const char *channels = afterColon(bits);
            if (channels != nullptr)
                status->audioChannels = mpdParseInt(channels);
        }
    }
}

void mpdStatsTakePair(MpdStats *stats, const char *key, const char *text)
{
    // Parsed before the key is known, so the value of an unknown key is parsed too and then
    // dropped.
    int value = mpdParseInt(text);
    if (strcmp(key, "artists") == 0)
        stats->artists = value;
    else if (strcmp(key, "albums") == 0)
        stats->albums = value;
    else if (strcmp(key, "songs") == 0)
        stats->songs = value;
    else if (strcmp(key, "uptime") == 0)
        stats->uptime = value;
    else if (strcmp(key, "db_update") == 0)
        stats->dbUpdate = value;
    else if (strcmp(key, "playtime") == 0)
        stats->playtime = value;
    else if (strcmp(key, "db_playtime") == 0)
        stats->dbPlaytime = value;
}

// Repeated keys replace and do not add up: "songs" 3 followed by "songs" 5 leaves 5.
void mpdCountStatsTakePair(MpdCountStats *stats, const char *key, const char *value)
{
    if (strcmp(key, "songs") == 0)
        stats->songs = mpdParseInt(value);
    else if (strcmp(key, "playtime") == 0)
        stats->playtime = mpdParseInt(value);
}

MpdStatus *mpdCreateStatus(void)
{
    // malloc leaves the memory unset, so a field added to MpdStatus needs its own line below.
    // Those starting at -1 let a caller tell a missing line from a reported 0.
    MpdStatus *status = (MpdStatus *)malloc(sizeof(MpdStatus));
    status->volume = -1;
    status->repeat = 0;
    status->random = 0;
    status->playlistLength = -1;
    status->playlistVersion = -1;
    status->state = MpdStateNone;
    status->xfade = -1;
    status->song = 0;
    status->songId = 0;
    status->timeElapsed = 0;
    status->timeTotal = 0;
    status->bitrate = 0;
    status->audioRate = 0;
    status->audioBits = 0;
    status->audioChannels = 0;
    status->updatingDb = 0;
    // Null lets the first "error" pair and mpdReleaseStatus call free on it without a test.
    status->error = nullptr;
    status->consume = -1;
    status->single = -1;
    return status;
}

// The text returned is a literal, which the caller must not free.
const char *mpdStatusProblem(const MpdStatus *status)
{
    return status->state != MpdStateNone ? nullptr : "state not found";
}

int mpdStatusCheck(MpdConnection *conn, const MpdStatus *status)
{
    const char *problem = mpdStatusProblem(status);
    if (problem == nullptr)
        return 0;
    // The text goes in as an argument, so a percent sign in it would not be read as a format.
    mpdSetError(conn, MpdErrGeneral, "%s", problem);
    return -1;
}

MpdStats *mpdCreateStats(void)
{
    // Zeroed memory means that a missing line reads as 0, with no -1 marker as in MpdStatus.
    return (MpdStats *)calloc(1, sizeof(MpdStats));
}

MpdCountStats *mpdCreateCountStats(void)
{
    return (MpdCountStats *)calloc(1, sizeof(MpdCountStats));
}

namespace
{

// The loop the three readers share: every pair of the answer goes to `take` until the
// reader yields none. Returns false when reading failed; the caller then releases.
template <typename Record>
bool readPairs(MpdConnection *conn, Record *record,
               void (*take)(Record *, const char *, const char *))
{
    // The caller must have made the first pair current. Each pair is taken before mpdReadElement
    // moves on from it.
    while (conn->currentPair != nullptr) {
        take(record, conn->currentPair->key, conn->currentPair->value);
        mpdReadElement(conn);
        if (conn->error != 0)
            return false;
    }
    // With no pair at the start the loop is skipped, and an answer without pairs counts as success
    // unless an error is set.
    return conn->error == 0;
}

} // namespace

void mpdSendStatus(MpdConnection *conn)
{
    mpdSendCommand(conn, "status\n");
}

MpdStatus *mpdReadStatus(MpdConnection *conn)
{
    if (mpdAnswerFinished(conn))
        return nullptr;
    // A pair left current by an earlier reader of this answer is its first element.
    if (conn->currentPair == nullptr)
        mpdReadElement(conn);

    MpdStatus *status = mpdCreateStatus();
    // The order matters: the state is checked only after every pair was read without error, so
    // "state not found" cannot replace an earlier read error.
    if (conn->error != 0 || !readPairs(conn, status, mpdStatusTakePair) ||
        mpdStatusCheck(conn, status) != 0) {
        // Also frees an "error" text copied before the failure.
        mpdReleaseStatus(status);
        return nullptr;
    }
    return status;
}

void mpdReleaseStatus(MpdStatus *status)
{
    if (status == nullptr)
        return;
    // Freed first, since its pointer is inside the record.
    free(status->error);
    free(status);
}

void mpdSendStats(MpdConnection *conn)
{
    mpdSendCommand(conn, "stats\n");
}

MpdStats *mpdReadStats(MpdConnection *conn)
{
    if (mpdAnswerFinished(conn))
        return nullptr;
    if (conn->currentPair == nullptr)
        mpdReadElement(conn);

    // No key is required here: an answer without pairs yields a zeroed record, while null means a
    // finished answer or an error.
    MpdStats *stats = mpdCreateStats();
    if (conn->error != 0 || !readPairs(conn, stats, mpdStatsTakePair)) {
        mpdReleaseStats(stats);
        return nullptr;
    }
    return stats;
}

void mpdReleaseStats(MpdStats *stats)
{
    // The record is filled with numbers only, so one free is enough, and null is accepted.
    free(stats);
}

MpdCountStats *mpdReadCountStats(MpdConnection *conn)
{
    if (mpdAnswerFinished(conn))
        return nullptr;
    if (conn->currentPair == nullptr)
        mpdReadElement(conn);
    // Tested before the record is created, so there is nothing to release on this path.
    if (conn->error != 0)
        return nullptr;

    MpdCountStats *stats = mpdCreateCountStats();
    if (!readPairs(conn, stats, mpdCountStatsTakePair)) {
        mpdReleaseCountStats(stats);
        return nullptr;
    }
    return stats;
}

void mpdReleaseCountStats(MpdCountStats *stats)
{
    free(stats);
}
