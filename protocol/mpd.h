// The MPD protocol client: connection, command exchange, records and their readers, senders.
#ifndef KORVO_PROTOCOL_MPD_H
#define KORVO_PROTOCOL_MPD_H

#include <sys/socket.h>
#include <sys/time.h>

// Size of the fixed receive buffer and of the error text, without their terminators.
enum { MpdBufferSize = 50000, MpdErrorTextSize = 1000 };

// The values of a connection's `error`.
enum MpdError {
    MpdErrNone = 0,
    MpdErrGeneral = 1,
    MpdErrTimeout = 10,
    MpdErrSocket = 11,
    MpdErrHostNotFound = 12,
    MpdErrConnect = 13,
    MpdErrBadGreeting = 14,
    MpdErrNoGreeting = 15,
    MpdErrSend = 16,
    MpdErrClosed = 17,
    MpdErrAck = 18,
    MpdErrOverrun = 19
};

// One key/value line of an answer; both texts are owned copies.
struct MpdPair {
    char *key;
    char *value;
};

// One open connection to a server. A plain record: every operation takes it first.
struct MpdConnection {
    int serverVersion[3];
    char errorText[MpdErrorTextSize + 1];
    int errorCode;
    int errorAt;
    int error;
    int socketFd;
    char readBuffer[MpdBufferSize + 1];
    int bufferFill;
    int bufferStart;
    int responseDone;
    int pendingListOks;
    int listOkSeen;
    int listMode;
    MpdPair *currentPair;
    struct timeval ioTimeout;
    char *searchRequest;
    // The failure that left the stream out of step with the answers (a time-out, a line not
    // wholly written, the end of the stream, an overrun), as a constant text; null while
    // the stream is in step. Every later command is then refused.
    const char *outOfStep;
    // The system's error number of the call whose failure set `error` (a refused connect, a
    // receive or send that failed), so that callers tell causes apart without reading texts;
    // 0 when no system call failed (a time-out, a stream the server ended, an ACK).
    int systemError;
    // The request queue that collects the command lines written on this connection instead
    // of sending them (between mpdQueueBegin and mpdQueueEnd); null otherwise.
    struct MpdQueue *capture;
    // Nonzero when the senders' echo of their lines on standard output is left out, for a
    // connection whose commands no original control sends (the side connection).
    int quiet;
};

// Connection and transport.
MpdConnection *mpdOpen(const char *host, int port, float timeoutSeconds);
void mpdSetTimeout(MpdConnection *conn, float seconds);
void mpdResetError(MpdConnection *conn);
void mpdClose(MpdConnection *conn);
int mpdOpenSocket(MpdConnection *conn, const char *host, int port, float timeoutSeconds);
int mpdConnectNonBlocking(MpdConnection *conn, const struct sockaddr *address,
                          socklen_t addressLength);
int mpdParseGreeting(MpdConnection *conn, const char *host, int port, const char *line);

// Command exchange and response reader.
char *mpdQuoteArg(const char *arg);
MpdPair *mpdCreatePair(const char *key, const char *value);
void mpdReleasePair(MpdPair *pair);
void mpdSendCommand(MpdConnection *conn, const char *line);
void mpdReadElement(MpdConnection *conn);
void mpdDrainResponse(MpdConnection *conn);
void mpdDrainToListOk(MpdConnection *conn);
int mpdAdvanceListOk(MpdConnection *conn);
void mpdBeginCommandList(MpdConnection *conn);
void mpdBeginCommandListOk(MpdConnection *conn);
void mpdEndCommandList(MpdConnection *conn);

// Status and statistics.
enum MpdPlayState {
    MpdStateNone = -1,
    MpdStateUnknown = 0,
    MpdStateStop = 1,
    MpdStatePlay = 2,
    MpdStatePause = 3
};

struct MpdStatus {
    int volume;
    int repeat;
    int random;
    int playlistLength;
    long long playlistVersion;
    int state;
    int xfade;
    int song;
    int songId;
    int timeElapsed;
    int timeTotal;
    int bitrate;
    int audioRate;
    int audioBits;
    int audioChannels;
    int updatingDb;
    char *error;
    // The playback modes: consume 0 or 1, -1 when the server names none; single 0, 1 or 2
    // for "oneshot", -1 when the server names none.
    int consume;
    int single;
};

struct MpdStats {
    int artists;
    int albums;
    int songs;
    int uptime;
    int dbUpdate;
    int playtime;
    int dbPlaytime;
};

struct MpdCountStats {
    int songs;
    int playtime;
};

void mpdSendStatus(MpdConnection *conn);
MpdStatus *mpdReadStatus(MpdConnection *conn);
void mpdReleaseStatus(MpdStatus *status);
void mpdSendStats(MpdConnection *conn);
MpdStats *mpdReadStats(MpdConnection *conn);
void mpdReleaseStats(MpdStats *stats);
MpdCountStats *mpdReadCountStats(MpdConnection *conn);
void mpdReleaseCountStats(MpdCountStats *stats);

// Songs and info entities.
struct MpdSong {
    char *file;
    char *artist;
    char *title;
    char *album;
    char *track;
    char *name;
    char *date;
    char *genre;
    char *composer;
    char *performer;
    char *disc;
    char *comment;
    int time;
    int pos;
    int id;
    // The bytes of texts that live in the song's own allocation, right after the record: a
    // song read from an answer (or copied) keeps all its texts there, in one allocation.
    // mpdReleaseSong frees every field that points elsewhere, so a field may still be given
    // a text of its own (malloc'd), and releases the rest with the record. 0 for a song made
    // by mpdCreateSong.
    unsigned int packedTexts;
};

struct MpdDirectory {
    char *path;
};

struct MpdPlaylistFile {
    char *path;
};

enum MpdEntityKind { MpdEntityDirectory = 0, MpdEntitySong = 1, MpdEntityPlaylist = 2 };

struct MpdEntity {
    int kind;
    union {
        MpdDirectory *directory;
        MpdSong *song;
        MpdPlaylistFile *playlist;
    };
};

enum MpdTagKind {
    MpdTagArtist = 0,
    MpdTagAlbum = 1,
    MpdTagTitle = 2,
    MpdTagTrack = 3,
    MpdTagName = 4,
    MpdTagGenre = 5,
    MpdTagDate = 6,
    MpdTagComposer = 7,
    MpdTagPerformer = 8,
    MpdTagComment = 9,
    MpdTagDisc = 10,
    MpdTagFilename = 11,
    MpdTagAny = 12,
    MpdTagKindCount = 13
};

extern const char *const mpdTagNames[MpdTagKindCount];

MpdSong *mpdCreateSong(void);
void mpdReleaseSong(MpdSong *song);
MpdSong *mpdCopySong(const MpdSong *song);
MpdDirectory *mpdCreateDirectory(void);
void mpdReleaseDirectory(MpdDirectory *directory);
MpdDirectory *mpdCopyDirectory(const MpdDirectory *directory);
MpdPlaylistFile *mpdCreatePlaylistFile(void);
void mpdReleasePlaylistFile(MpdPlaylistFile *playlist);
MpdPlaylistFile *mpdCopyPlaylistFile(const MpdPlaylistFile *playlist);
MpdEntity *mpdCreateEntity(void);
void mpdReleaseEntity(MpdEntity *entity);

MpdEntity *mpdNextEntity(MpdConnection *conn);
char *mpdNextValue(MpdConnection *conn, const char *key);
char *mpdNextTag(MpdConnection *conn, int tagKind);
char *mpdNextArtist(MpdConnection *conn);
char *mpdNextAlbum(MpdConnection *conn);
char *mpdNextTitle(MpdConnection *conn);

// Command set.
struct MpdOutput {
    int id;
    char *name;
    int enabled;
    // The output's plugin ("httpd", "pulse"...), which newer servers name; null otherwise.
    char *plugin;
};

void mpdSendPlay(MpdConnection *conn);
void mpdSendPlayPos(MpdConnection *conn, int pos);
void mpdSendPlayId(MpdConnection *conn, int id);
void mpdSendPause(MpdConnection *conn);
void mpdSendPauseMode(MpdConnection *conn, int mode);
void mpdSendStop(MpdConnection *conn);
void mpdSendNext(MpdConnection *conn);
void mpdSendPrevious(MpdConnection *conn);
void mpdSendSeek(MpdConnection *conn, int pos, int seconds);
void mpdSendSeekId(MpdConnection *conn, int id, int seconds);
// A seek within the current song by `offset` seconds from where it is: "seekcur \"+N\"" or
// "seekcur \"-N\"". The sign is always written, since without it the server seeks to N.
void mpdSendSeekCurRelative(MpdConnection *conn, int offset);

void mpdSendRepeat(MpdConnection *conn, int on);
void mpdSendRandom(MpdConnection *conn, int on);
void mpdSendSetVol(MpdConnection *conn, int volume);
void mpdSendVolume(MpdConnection *conn, int change);
void mpdSendVolumeText(MpdConnection *conn, const char *change);
void mpdSendCrossfade(MpdConnection *conn, int seconds);
void mpdSendConsume(MpdConnection *conn, int on);
// 0, 1, or 2 for "oneshot".
void mpdSendSingle(MpdConnection *conn, int mode);

void mpdSendCurrentSong(MpdConnection *conn);
void mpdSendPlaylistInfo(MpdConnection *conn, int pos);
void mpdSendPlaylistInfoRange(MpdConnection *conn, int start, int end);
void mpdSendPlaylistId(MpdConnection *conn, int id);
void mpdSendPlChanges(MpdConnection *conn, long long version);
void mpdSendPlChangesPosId(MpdConnection *conn, long long version);
void mpdSendAdd(MpdConnection *conn, const char *path);
int mpdSendAddId(MpdConnection *conn, const char *path);
void mpdSendDelete(MpdConnection *conn, int pos);
// "delete \"START:END\"": the songs at positions start to end-1.
void mpdSendDeleteRange(MpdConnection *conn, int start, int end);
void mpdSendDeleteId(MpdConnection *conn, int id);
void mpdSendMove(MpdConnection *conn, int from, int to);
void mpdSendMoveId(MpdConnection *conn, int id, int to);
void mpdSendSwap(MpdConnection *conn, int pos1, int pos2);
void mpdSendSwapId(MpdConnection *conn, int id1, int id2);
void mpdSendShuffle(MpdConnection *conn);
void mpdSendClear(MpdConnection *conn);

void mpdSendListAll(MpdConnection *conn, const char *path);
void mpdSendListAllInfo(MpdConnection *conn, const char *path);
void mpdSendLsInfo(MpdConnection *conn, const char *path);
void mpdSendUpdate(MpdConnection *conn);
void mpdSendUpdatePath(MpdConnection *conn, const char *path);
int mpdReadUpdateId(MpdConnection *conn);

void mpdSendSave(MpdConnection *conn, const char *name);
void mpdSendLoad(MpdConnection *conn, const char *name);
void mpdSendRm(MpdConnection *conn, const char *name);
void mpdSendRename(MpdConnection *conn, const char *from, const char *to);
void mpdSendListPlaylistInfo(MpdConnection *conn, const char *name);
void mpdSendListPlaylist(MpdConnection *conn, const char *name);
void mpdSendPlaylistClear(MpdConnection *conn, const char *name);
void mpdSendPlaylistAdd(MpdConnection *conn, const char *name, const char *path);
void mpdSendPlaylistMove(MpdConnection *conn, const char *name, int from, int to);
void mpdSendPlaylistDelete(MpdConnection *conn, const char *name, int pos);

void mpdSendOutputs(MpdConnection *conn);
void mpdSendEnableOutput(MpdConnection *conn, int id);
void mpdSendDisableOutput(MpdConnection *conn, int id);
MpdOutput *mpdNextOutput(MpdConnection *conn);
void mpdReleaseOutput(MpdOutput *output);

void mpdSendCommands(MpdConnection *conn);
void mpdSendNotCommands(MpdConnection *conn);
char *mpdNextCommand(MpdConnection *conn);
void mpdSendUrlHandlers(MpdConnection *conn);
char *mpdNextHandler(MpdConnection *conn);
void mpdSendTagTypes(MpdConnection *conn);
char *mpdNextTagType(MpdConnection *conn);

void mpdSendPassword(MpdConnection *conn, const char *password);

// Covers: the picture inside the song file (readpicture) and the cover file in its folder
// (albumart), each answered in binary chunks from the byte offset on.
void mpdSendReadPicture(MpdConnection *conn, const char *uri, long long offset);
void mpdSendAlbumArt(MpdConnection *conn, const char *uri, long long offset);

// Search, find and list queries.
enum MpdListTable { MpdListArtists = 0, MpdListAlbums = 1, MpdListAlbumTitles = 2 };

void mpdSendList(MpdConnection *conn, int table, const char *filter);
void mpdBeginSearch(MpdConnection *conn, int exact);
void mpdBeginPlaylistSearch(MpdConnection *conn, int exact);
void mpdBeginCount(MpdConnection *conn);
void mpdBeginTagList(MpdConnection *conn, int tagKind);
void mpdAddSearchTerm(MpdConnection *conn, int tagKind, const char *value);
void mpdSubmitSearch(MpdConnection *conn);
void mpdSendSearch(MpdConnection *conn, int tagKind, const char *value);
void mpdSendFind(MpdConnection *conn, int tagKind, const char *value);

// The library's senders for search, whole albums and stored playlists. Unlike the older
// senders above they echo nothing on standard output, and they read nothing: the answer is
// the caller's to read (the id of an addid included).
void mpdSendSearchAny(MpdConnection *conn, const char *words);
// One or two tag terms, each tag word between double quotes; `secondValue` null gives one.
void mpdSendFindTerms(MpdConnection *conn, int tagKind, const char *value, int secondKind,
                      const char *secondValue);
void mpdSendFindAdd(MpdConnection *conn, int tagKind, const char *value, int secondKind,
                    const char *secondValue);
void mpdSendAddQuiet(MpdConnection *conn, const char *path);
// With the position in the queue, or at its end when `pos` is negative.
void mpdSendAddIdAt(MpdConnection *conn, const char *path, int pos);
void mpdSendListPlaylists(MpdConnection *conn);

#endif
