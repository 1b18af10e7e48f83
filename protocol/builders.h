// Building the records of answers pair by pair, for a caller that receives the pairs as
// items (the request queue): the blocking readers are built on these same functions, so
// that both paths make the same records by the same rules.
#ifndef KORVO_PROTOCOL_BUILDERS_H
#define KORVO_PROTOCOL_BUILDERS_H

#include <cstddef>

#include "protocol/mpd.h"
#include "protocol/reader.h"

// How the blocking readers meet an item that is no pair: their read gives no pair there,
// which ends the record (entity, output) in progress; when none is in progress the blocking
// iteration (a loop until mpdNextEntity, mpdNextOutput or mpdNextValue gives null) ends for
// good, and the pairs after it are never looked at. The item functions below follow that
// rule. In an ok command list each command's answer is an iteration of its own: give each
// one a builder of its own (the list_OK ends the one before). Errors that the blocking read
// sets for items (a malformed line, an unexpected list_OK, an ACK, a failure) are the
// queue's to report in `done`; a record gathered while one of them came is the caller's to
// drop, as the blocking readers drop theirs (an entity in progress excepted, which
// mpdNextEntity returns whatever the error).

// Entities: songs, directories and stored playlists, as mpdNextEntity gathers them. The
// texts of a song it makes share the song's own allocation (see MpdSong).
struct MpdEntityBuilder;

// A builder for one answer.
MpdEntityBuilder *mpdEntityBuilderNew(void);
// Releases an entity still in progress. Accepts null.
void mpdEntityBuilderFree(MpdEntityBuilder *builder);
// Takes one pair (`valueLength` bytes of value, terminated). Returns the entity that this
// pair ends because it starts the next one ("file", "directory", "playlist" or "cpos"), or
// null; the caller owns it and releases it with mpdReleaseEntity. A pair that starts no
// entity where one must start is refused as mpdNextEntity refuses it: see
// mpdEntityBuilderError; the iteration has then ended.
MpdEntity *mpdEntityBuilderPair(MpdEntityBuilder *builder, const char *key, const char *value,
                                size_t valueLength);
// Takes one item of the answer before its end, by the rule above: a pair as
// mpdEntityBuilderPair; any other item ends the entity in progress and returns it.
MpdEntity *mpdEntityBuilderItem(MpdEntityBuilder *builder, const MpdItem *item);
// The end of the answer: the entity in progress, or null. A builder serves one answer.
MpdEntity *mpdEntityBuilderEnd(MpdEntityBuilder *builder);
// True once the blocking iteration would have ended: later pairs are passed over.
bool mpdEntityBuilderStopped(const MpdEntityBuilder *builder);
// Sets on the connection the error that mpdNextEntity would have set for what the builder
// took, and returns it: MpdErrGeneral with "problem parsing song info" after a refused
// pair, else MpdErrNone (and the connection is left alone).
int mpdEntityBuilderError(const MpdEntityBuilder *builder, MpdConnection *conn);
// The text of that error, or null when there is none; for a caller without a connection.
const char *mpdEntityBuilderErrorText(const MpdEntityBuilder *builder);

// Status and statistics, as mpdReadStatus, mpdReadStats and mpdReadCountStats read them.
// A record with the values before parsing; released with mpdReleaseStatus.
MpdStatus *mpdCreateStatus(void);
void mpdStatusTakePair(MpdStatus *status, const char *key, const char *value);
// The rule at the end of a status answer: 0 for a status to use, or -1 with the error that
// mpdReadStatus sets when no "state" line came ("state not found", MpdErrGeneral).
int mpdStatusCheck(MpdConnection *conn, const MpdStatus *status);
// The text of that error, or null for a status to use; for a caller without a connection.
const char *mpdStatusProblem(const MpdStatus *status);
// Records with every count 0; released with mpdReleaseStats and mpdReleaseCountStats.
MpdStats *mpdCreateStats(void);
void mpdStatsTakePair(MpdStats *stats, const char *key, const char *value);
MpdCountStats *mpdCreateCountStats(void);
void mpdCountStatsTakePair(MpdCountStats *stats, const char *key, const char *value);

// Audio outputs, as mpdNextOutput reads them.
struct MpdOutputBuilder;

MpdOutputBuilder *mpdOutputBuilderNew(void);
// Releases an output still in progress. Accepts null.
void mpdOutputBuilderFree(MpdOutputBuilder *builder);
// Takes one pair. Returns the output that this pair ends because its "outputid" starts the
// next one, or null; the caller releases it with mpdReleaseOutput.
MpdOutput *mpdOutputBuilderPair(MpdOutputBuilder *builder, const char *key, const char *value);
// Takes one item before the end of the answer, by the rule above.
MpdOutput *mpdOutputBuilderItem(MpdOutputBuilder *builder, const MpdItem *item);
// The end of the answer: the output in progress, or null when no pair came since the last.
MpdOutput *mpdOutputBuilderEnd(MpdOutputBuilder *builder);

// Values of one key, as mpdNextValue and its wrappers (mpdNextTag, mpdNextArtist, ...)
// pick them.
// The key whose values mpdNextTag gives for a tag kind, or null for a kind it refuses.
const char *mpdTagKey(int tagKind);
// True when a pair with this key is one that mpdNextValue(conn, wanted) returns.
bool mpdValueKeyMatches(const char *key, const char *wanted);

struct MpdValuePicker {
    const char *key; // not copied: it must outlive the picker
    bool stopped;
};
void mpdValuePickerInit(MpdValuePicker *picker, const char *key);
// Takes one item before the end of the answer: the value of a pair with the picker's key,
// as a copy that the caller releases with free, or null; an item that is no pair ends the
// picking by the rule above.
char *mpdValuePickerItem(MpdValuePicker *picker, const MpdItem *item);

#endif
