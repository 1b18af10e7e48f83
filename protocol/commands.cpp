// One sender per protocol command: each formats exactly one line and hands it to the exchange.
#include "protocol/internal.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Sends a line that mpdFormatLine made, then releases it.
void sendLine(MpdConnection *conn, char *line)
{
    mpdSendCommand(conn, line);
    // The line is released whether or not it was written. No result is returned here; a failed
    // send shows in conn->error, which mpdSendAddId checks before it reads an answer. Callers must
    // not touch the line after handing it over.
    free(line);
}

// A sender with one text argument: the text is escaped and put into the format's "%s".
void sendText(MpdConnection *conn, const char *format, const char *text)
{
    // Null means the text was refused: nothing is sent, and there is nothing to release.
    char *escaped = mpdEscapeArg(conn, text);
    if (escaped == nullptr)
        return;
    // The format must hold exactly one "%s" and its own line feed, as it is used with a single
    // argument and sent as it comes out.
    sendLine(conn, mpdFormatLine(format, escaped));
    free(escaped);
}

// A sender with two text arguments, escaped and put into the format's two "%s".
void sendTwoTexts(MpdConnection *conn, const char *format, const char *first, const char *second)
{
    // The first text is checked before anything is allocated, so a refusal can return at once. It
    // also has to come before mpdQuoteArg below, which gets no connection on which to report a bad
    // text.
    if (mpdRefuseLineFeed(conn, first))
        return;
    // The second text is escaped before the first is quoted: if it is refused, no other buffer is
    // waiting to be freed.
    char *escapedSecond = mpdEscapeArg(conn, second);
    if (escapedSecond == nullptr)
        return;
    char *escapedFirst = mpdQuoteArg(first);
    // The texts were prepared in reverse, but go into the line in the caller's order.
    sendLine(conn, mpdFormatLine(format, escapedFirst, escapedSecond));
    free(escapedFirst);
    free(escapedSecond);
}

} // namespace

// Playback.

void mpdSendPlay(MpdConnection *conn)
{
    // A constant line goes straight to mpdSendCommand; sendLine would pass the literal to free.
    mpdSendCommand(conn, "play\n");
}

void mpdSendPlayPos(MpdConnection *conn, int pos)
{
    // The number is not checked here: 3 gives play "3", and -1 would go out as play "-1".
    sendLine(conn, mpdFormatLine("play \"%i\"\n", pos));
}

void mpdSendPlayId(MpdConnection *conn, int id)
{
    sendLine(conn, mpdFormatLine("playid \"%i\"\n", id));
}

void mpdSendPause(MpdConnection *conn)
{
    // Without an argument the server toggles between playing and paused. A caller that needs a
    // definite state uses mpdSendPauseMode, where 1 pauses and 0 resumes.
    mpdSendCommand(conn, "pause\n");
}

void mpdSendPauseMode(MpdConnection *conn, int mode)
{
    sendLine(conn, mpdFormatLine("pause \"%i\"\n", mode));
}

void mpdSendStop(MpdConnection *conn)
{
    mpdSendCommand(conn, "stop\n");
}

void mpdSendNext(MpdConnection *conn)
{
    mpdSendCommand(conn, "next\n");
}

void mpdSendPrevious(MpdConnection *conn)
{
    mpdSendCommand(conn, "previous\n");
}

void mpdSendSeek(MpdConnection *conn, int pos, int seconds)
{
    sendLine(conn, mpdFormatLine("seek \"%i\" \"%i\"\n", pos, seconds));
}

void mpdSendSeekId(MpdConnection *conn, int id, int seconds)
{
    sendLine(conn, mpdFormatLine("seekid \"%i\" \"%i\"\n", id, seconds));
}

// Seeks from the current place in the playing song. The sign is what makes the server read the
// number as relative: 10 gives "+10", -10 gives "-10", and 0 gives "+0", which stays where it is,
// while a plain "0" would jump to the start.
void mpdSendSeekCurRelative(MpdConnection *conn, int offset)
{
    // A negative number brings its own sign.
    sendLine(conn, mpdFormatLine(offset < 0 ? "seekcur \"%i\"\n" : "seekcur \"+%i\"\n", offset));
}

// Playback options and volume.

void mpdSendRepeat(MpdConnection *conn, int on)
{
    sendLine(conn, mpdFormatLine("repeat \"%i\"\n", on));
}

void mpdSendRandom(MpdConnection *conn, int on)
{
    sendLine(conn, mpdFormatLine("random \"%i\"\n", on));
}

void mpdSendSetVol(MpdConnection *conn, int volume)
{
    // This sets an absolute volume, passed on without clamping; mpdSendVolume sends a change
    // instead.
    sendLine(conn, mpdFormatLine("setvol \"%i\"\n", volume));
}

void mpdSendVolume(MpdConnection *conn, int change)
{
    // A rise goes out without a sign: 5 gives volume "5", and -5 gives volume "-5".
    // mpdSendVolumeText keeps a plus sign that the caller wrote.
    sendLine(conn, mpdFormatLine("volume \"%i\"\n", change));
}

void mpdSendVolumeText(MpdConnection *conn, const char *change)
{
    // The relative change stands unquoted, so that its sign reaches the server as written.
    sendText(conn, "volume %s\n", change);
}

void mpdSendCrossfade(MpdConnection *conn, int seconds)
{
    sendLine(conn, mpdFormatLine("crossfade \"%i\"\n", seconds));
}

void mpdSendConsume(MpdConnection *conn, int on)
{
    sendLine(conn, mpdFormatLine("consume \"%i\"\n", on));
}

void mpdSendSingle(MpdConnection *conn, int mode)
{
    // Mode 2 has a word in the protocol instead of a number; other values are sent as digits. The
    // fixed text still goes through mpdFormatLine because sendLine frees what it is given.
    if (mode == 2)
        sendLine(conn, mpdFormatLine("single \"oneshot\"\n"));
    else
        sendLine(conn, mpdFormatLine("single \"%i\"\n", mode));
}

// Current playlist.

void mpdSendCurrentSong(MpdConnection *conn)
{
    mpdSendCommand(conn, "currentsong\n");
}

void mpdSendPlaylistInfo(MpdConnection *conn, int pos)
{
    sendLine(conn, mpdFormatLine("playlistinfo \"%i\"\n", pos));
}

// The songs at positions start to end-1; the bounds are not checked here, the server
// refuses a range it cannot serve.
void mpdSendPlaylistInfoRange(MpdConnection *conn, int start, int end)
{
    sendLine(conn, mpdFormatLine("playlistinfo \"%i:%i\"\n", start, end));
}

void mpdSendPlaylistId(MpdConnection *conn, int id)
{
    sendLine(conn, mpdFormatLine("playlistid \"%i\"\n", id));
}

void mpdSendPlChanges(MpdConnection *conn, long long version)
{
    // The version is a long long, so the format needs "%lld"; values above 2147483647, such as
    // 4294967295, would not fit an int.
    sendLine(conn, mpdFormatLine("plchanges \"%lld\"\n", version));
}

void mpdSendPlChangesPosId(MpdConnection *conn, long long version)
{
    // The answer names each changed song by "cpos" and "Id" alone. The entity builder starts a
    // song at each "cpos", so those songs have a position and an id but no texts.
    sendLine(conn, mpdFormatLine("plchangesposid \"%lld\"\n", version));
}

void mpdSendAdd(MpdConnection *conn, const char *path)
{
    // The steps of sendText are written out here because the finished line is needed for the echo
    // as well.
    char *escaped = mpdEscapeArg(conn, path);
    if (escaped == nullptr)
        return;
    char *line = mpdFormatLine("add \"%s\"\n", escaped);
    // The line is echoed with its own line feed, so an empty line follows it.
    mpdEcho(conn, "%s\n", line);
    // This must come after the echo, since sendLine frees the line.
    sendLine(conn, line);
    free(escaped);
}

// Unlike the plain senders, this one also reads from the answer and returns the new song's id, or
// -1 when the line was not sent or no "Id" came. No call here finishes the answer, so that is left
// to the caller.
int mpdSendAddId(MpdConnection *conn, const char *path)
{
    sendText(conn, "addid \"%s\"\n", path);
    // A line that was not written has no answer; reading on would take the id from
    // whatever answer is still outstanding.
    if (conn->error != 0)
        return -1;
    // The value is a copy owned by this function, so it is freed once the number has been parsed.
    char *value = mpdNextValue(conn, "Id");
    if (value == nullptr)
        return -1;
    int id = mpdParseInt(value);
    free(value);
    return id;
}

void mpdSendDelete(MpdConnection *conn, int pos)
{
    sendLine(conn, mpdFormatLine("delete \"%i\"\n", pos));
}

void mpdSendDeleteRange(MpdConnection *conn, int start, int end)
{
    // The end is exclusive: 2 and 5 give "2:5", which deletes positions 2, 3 and 4.
    sendLine(conn, mpdFormatLine("delete \"%i:%i\"\n", start, end));
}

void mpdSendDeleteId(MpdConnection *conn, int id)
{
    sendLine(conn, mpdFormatLine("deleteid \"%i\"\n", id));
}

void mpdSendMove(MpdConnection *conn, int from, int to)
{
    sendLine(conn, mpdFormatLine("move \"%i\" \"%i\"\n", from, to));
}

void mpdSendMoveId(MpdConnection *conn, int id, int to)
{
    // The two numbers differ in kind: the first is a song id, the second the position it moves to.
    sendLine(conn, mpdFormatLine("moveid \"%i\" \"%i\"\n", id, to));
}

void mpdSendSwap(MpdConnection *conn, int pos1, int pos2)
{
    sendLine(conn, mpdFormatLine("swap \"%i\" \"%i\"\n", pos1, pos2));
}

void mpdSendSwapId(MpdConnection *conn, int id1, int id2)
{
    sendLine(conn, mpdFormatLine("swapid \"%i\" \"%i\"\n", id1, id2));
}

void mpdSendShuffle(MpdConnection *conn)
{
    mpdSendCommand(conn, "shuffle\n");
}

void mpdSendClear(MpdConnection *conn)
{
    mpdSendCommand(conn, "clear\n");
}

// Database.

void mpdSendListAll(MpdConnection *conn, const char *path)
{
    sendText(conn, "listall \"%s\"\n", path);
}

void mpdSendListAllInfo(MpdConnection *conn, const char *path)
{
    sendText(conn, "listallinfo \"%s\"\n", path);
}

void mpdSendLsInfo(MpdConnection *conn, const char *path)
{
    sendText(conn, "lsinfo \"%s\"\n", path);
}

void mpdSendUpdate(MpdConnection *conn)
{
    // Without a path the server scans the whole music directory; mpdSendUpdatePath limits the scan
    // to one part.
    mpdSendCommand(conn, "update\n");
}

void mpdSendUpdatePath(MpdConnection *conn, const char *path)
{
    sendText(conn, "update \"%s\"\n", path);
}

// Stored playlists.

void mpdSendSave(MpdConnection *conn, const char *name)
{
    sendText(conn, "save \"%s\"\n", name);
}

void mpdSendLoad(MpdConnection *conn, const char *name)
{
    sendText(conn, "load \"%s\"\n", name);
}

void mpdSendRm(MpdConnection *conn, const char *name)
{
    sendText(conn, "rm \"%s\"\n", name);
}

void mpdSendRename(MpdConnection *conn, const char *from, const char *to)
{
    sendTwoTexts(conn, "rename \"%s\" \"%s\"\n", from, to);
}

void mpdSendListPlaylistInfo(MpdConnection *conn, const char *name)
{
    sendText(conn, "listplaylistinfo \"%s\"\n", name);
}

void mpdSendListPlaylist(MpdConnection *conn, const char *name)
{
    sendText(conn, "listplaylist \"%s\"\n", name);
}

void mpdSendPlaylistClear(MpdConnection *conn, const char *name)
{
    sendText(conn, "playlistclear \"%s\"\n", name);
}

void mpdSendPlaylistAdd(MpdConnection *conn, const char *name, const char *path)
{
    sendTwoTexts(conn, "playlistadd \"%s\" \"%s\"\n", name, path);
}

void mpdSendPlaylistMove(MpdConnection *conn, const char *name, int from, int to)
{
    // sendText takes no numbers, so the name is escaped and released here. A refused name sends
    // nothing.
    char *escaped = mpdEscapeArg(conn, name);
    if (escaped == nullptr)
        return;
    // The positions count within the stored playlist, not the current one.
    sendLine(conn, mpdFormatLine("playlistmove \"%s\" \"%i\" \"%i\"\n", escaped, from, to));
    free(escaped);
}

void mpdSendPlaylistDelete(MpdConnection *conn, const char *name, int pos)
{
    char *escaped = mpdEscapeArg(conn, name);
    if (escaped == nullptr)
        return;
    sendLine(conn, mpdFormatLine("playlistdelete \"%s\" \"%i\"\n", escaped, pos));
    free(escaped);
}

// Audio outputs.

void mpdSendOutputs(MpdConnection *conn)
{
    mpdSendCommand(conn, "outputs\n");
}

void mpdSendEnableOutput(MpdConnection *conn, int id)
{
    sendLine(conn, mpdFormatLine("enableoutput \"%i\"\n", id));
}

void mpdSendDisableOutput(MpdConnection *conn, int id)
{
    sendLine(conn, mpdFormatLine("disableoutput \"%i\"\n", id));
}

// Server queries.

void mpdSendCommands(MpdConnection *conn)
{
    mpdSendCommand(conn, "commands\n");
}

void mpdSendNotCommands(MpdConnection *conn)
{
    mpdSendCommand(conn, "notcommands\n");
}

void mpdSendUrlHandlers(MpdConnection *conn)
{
    mpdSendCommand(conn, "urlhandlers\n");
}

void mpdSendTagTypes(MpdConnection *conn)
{
    mpdSendCommand(conn, "tagtypes\n");
}

// Access.

void mpdSendPassword(MpdConnection *conn, const char *password)
{
    sendText(conn, "password \"%s\"\n", password);
}

// Covers: the URI and the byte offset from which the next chunk is wanted.

static void sendCoverRead(MpdConnection *conn, const char *format, const char *uri,
                          long long offset)
{
    char *escaped = mpdEscapeArg(conn, uri);
    if (escaped == nullptr)
        return;
    // The format must hold "%s" and then "%lld", matching the types passed here, because variable
    // arguments are not converted to fit it.
    sendLine(conn, mpdFormatLine(format, escaped, offset));
    free(escaped);
}

void mpdSendReadPicture(MpdConnection *conn, const char *uri, long long offset)
{
    // Asks for a picture embedded in the song file itself. The offset starts at 0 and grows by the
    // bytes received: after a first chunk of 8192 bytes the next call passes 8192.
    sendCoverRead(conn, "readpicture \"%s\" \"%lld\"\n", uri, offset);
}

void mpdSendAlbumArt(MpdConnection *conn, const char *uri, long long offset)
{
    // Asks for an image file stored in the song's directory, with offsets counted as for
    // mpdSendReadPicture.
    sendCoverRead(conn, "albumart \"%s\" \"%lld\"\n", uri, offset);
}
