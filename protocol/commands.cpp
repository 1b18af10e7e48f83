// One sender per protocol command: each formats exactly one line and hands it to the exchange.
#include "protocol/internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

namespace
{

// A text argument after escaping, owned until the line has been formatted.
class EscapedArg
{
public:
    explicit EscapedArg(const char *text) : text(mpdQuoteArg(text)), length(strlen(this->text)) {}
    EscapedArg(EscapedArg &&other) noexcept : text(other.text), length(other.length)
    {
        other.text = nullptr;
    }
    EscapedArg(const EscapedArg &) = delete;
    EscapedArg &operator=(const EscapedArg &) = delete;
    EscapedArg &operator=(EscapedArg &&) = delete;
    ~EscapedArg() { free(text); }

    char *text;
    size_t length;
};

// Each argument becomes what snprintf is handed: numbers as they are, texts escaped.
int prepared(int value)
{
    return value;
}
long long prepared(long long value)
{
    return value;
}
EscapedArg prepared(const char *text)
{
    return EscapedArg(text);
}

int formatted(int value)
{
    return value;
}
long long formatted(long long value)
{
    return value;
}
const char *formatted(const EscapedArg &arg)
{
    return arg.text;
}

// The characters of each conversion in the format: "%i", "%lld", "%s".
size_t conversionWidth(int)
{
    return 2;
}
size_t conversionWidth(long long)
{
    return 4;
}
size_t conversionWidth(const char *)
{
    return 2;
}

// The room each argument takes in the line: the longest int (-2147483648) has 11
// characters and the longest long long 20; 12 and 22 are reserved for them.
size_t room(int)
{
    return 12;
}
size_t room(long long)
{
    return 22;
}
size_t room(const EscapedArg &arg)
{
    return arg.length;
}

bool refusesArg(MpdConnection *, int)
{
    return false;
}
bool refusesArg(MpdConnection *, long long)
{
    return false;
}
bool refusesArg(MpdConnection *conn, const char *text)
{
    return mpdRefuseLineFeed(conn, text);
}

// Formats one command line into a buffer of exactly the size it needs: the format's own
// characters, the room of every argument and the terminator. Returns null, with the error
// set, when a text argument holds a line feed; the caller then writes nothing.
template <typename... Args> char *formatLine(MpdConnection *conn, const char *format, Args... args)
{
    if ((refusesArg(conn, args) || ...))
        return nullptr;
    auto ready = std::make_tuple(prepared(args)...);
    size_t size = strlen(format) - (conversionWidth(args) + ...) + 1;
    std::apply([&size](const auto &...arg) { size += (room(arg) + ...); }, ready);
    char *line = (char *)malloc(size);
    std::apply([&](const auto &...arg) { snprintf(line, size, format, formatted(arg)...); }, ready);
    return line;
}

template <typename... Args> void sendLine(MpdConnection *conn, const char *format, Args... args)
{
    char *line = formatLine(conn, format, args...);
    if (line == nullptr)
        return;
    mpdSendCommand(conn, line);
    free(line);
}

} // namespace

// Playback.

void mpdSendPlay(MpdConnection *conn)
{
    mpdSendCommand(conn, "play\n");
}

void mpdSendPlayPos(MpdConnection *conn, int pos)
{
    sendLine(conn, "play \"%i\"\n", pos);
}

void mpdSendPlayId(MpdConnection *conn, int id)
{
    sendLine(conn, "playid \"%i\"\n", id);
}

void mpdSendPause(MpdConnection *conn)
{
    mpdSendCommand(conn, "pause\n");
}

void mpdSendPauseMode(MpdConnection *conn, int mode)
{
    sendLine(conn, "pause \"%i\"\n", mode);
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
    sendLine(conn, "seek \"%i\" \"%i\"\n", pos, seconds);
}

void mpdSendSeekId(MpdConnection *conn, int id, int seconds)
{
    sendLine(conn, "seekid \"%i\" \"%i\"\n", id, seconds);
}

// Playback options and volume.

void mpdSendRepeat(MpdConnection *conn, int on)
{
    sendLine(conn, "repeat \"%i\"\n", on);
}

void mpdSendRandom(MpdConnection *conn, int on)
{
    sendLine(conn, "random \"%i\"\n", on);
}

void mpdSendSetVol(MpdConnection *conn, int volume)
{
    sendLine(conn, "setvol \"%i\"\n", volume);
}

void mpdSendVolume(MpdConnection *conn, int change)
{
    sendLine(conn, "volume \"%i\"\n", change);
}

void mpdSendVolumeText(MpdConnection *conn, const char *change)
{
    // The relative change stands unquoted, so that its sign reaches the server as written.
    sendLine(conn, "volume %s\n", change);
}

void mpdSendCrossfade(MpdConnection *conn, int seconds)
{
    sendLine(conn, "crossfade \"%i\"\n", seconds);
}

// Current playlist.

void mpdSendCurrentSong(MpdConnection *conn)
{
    mpdSendCommand(conn, "currentsong\n");
}

void mpdSendPlaylistInfo(MpdConnection *conn, int pos)
{
    sendLine(conn, "playlistinfo \"%i\"\n", pos);
}

void mpdSendPlaylistId(MpdConnection *conn, int id)
{
    sendLine(conn, "playlistid \"%i\"\n", id);
}

void mpdSendPlChanges(MpdConnection *conn, long long version)
{
    sendLine(conn, "plchanges \"%lld\"\n", version);
}

void mpdSendPlChangesPosId(MpdConnection *conn, long long version)
{
    sendLine(conn, "plchangesposid \"%lld\"\n", version);
}

void mpdSendAdd(MpdConnection *conn, const char *path)
{
    char *line = formatLine(conn, "add \"%s\"\n", path);
    if (line == nullptr)
        return;
    // The line is echoed with its own line feed, so an empty line follows it.
    puts(line);
    mpdSendCommand(conn, line);
    free(line);
}

int mpdSendAddId(MpdConnection *conn, const char *path)
{
    sendLine(conn, "addid \"%s\"\n", path);
    // A line that was not written has no answer; reading on would take the id from
    // whatever answer is still outstanding.
    if (conn->error != 0)
        return -1;
    char *value = mpdNextValue(conn, "Id");
    if (value == nullptr)
        return -1;
    int id = mpdParseInt(value);
    free(value);
    return id;
}

void mpdSendDelete(MpdConnection *conn, int pos)
{
    sendLine(conn, "delete \"%i\"\n", pos);
}

void mpdSendDeleteId(MpdConnection *conn, int id)
{
    sendLine(conn, "deleteid \"%i\"\n", id);
}

void mpdSendMove(MpdConnection *conn, int from, int to)
{
    sendLine(conn, "move \"%i\" \"%i\"\n", from, to);
}

void mpdSendMoveId(MpdConnection *conn, int id, int to)
{
    sendLine(conn, "moveid \"%i\" \"%i\"\n", id, to);
}

void mpdSendSwap(MpdConnection *conn, int pos1, int pos2)
{
    sendLine(conn, "swap \"%i\" \"%i\"\n", pos1, pos2);
}

void mpdSendSwapId(MpdConnection *conn, int id1, int id2)
{
    sendLine(conn, "swapid \"%i\" \"%i\"\n", id1, id2);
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
    sendLine(conn, "listall \"%s\"\n", path);
}

void mpdSendListAllInfo(MpdConnection *conn, const char *path)
{
    sendLine(conn, "listallinfo \"%s\"\n", path);
}

void mpdSendLsInfo(MpdConnection *conn, const char *path)
{
    sendLine(conn, "lsinfo \"%s\"\n", path);
}

void mpdSendUpdate(MpdConnection *conn)
{
    mpdSendCommand(conn, "update\n");
}

void mpdSendUpdatePath(MpdConnection *conn, const char *path)
{
    sendLine(conn, "update \"%s\"\n", path);
}

// Stored playlists.

void mpdSendSave(MpdConnection *conn, const char *name)
{
    sendLine(conn, "save \"%s\"\n", name);
}

void mpdSendLoad(MpdConnection *conn, const char *name)
{
    sendLine(conn, "load \"%s\"\n", name);
}

void mpdSendRm(MpdConnection *conn, const char *name)
{
    sendLine(conn, "rm \"%s\"\n", name);
}

void mpdSendRename(MpdConnection *conn, const char *from, const char *to)
{
    sendLine(conn, "rename \"%s\" \"%s\"\n", from, to);
}

void mpdSendListPlaylistInfo(MpdConnection *conn, const char *name)
{
    sendLine(conn, "listplaylistinfo \"%s\"\n", name);
}

void mpdSendListPlaylist(MpdConnection *conn, const char *name)
{
    sendLine(conn, "listplaylist \"%s\"\n", name);
}

void mpdSendPlaylistClear(MpdConnection *conn, const char *name)
{
    sendLine(conn, "playlistclear \"%s\"\n", name);
}

void mpdSendPlaylistAdd(MpdConnection *conn, const char *name, const char *path)
{
    sendLine(conn, "playlistadd \"%s\" \"%s\"\n", name, path);
}

void mpdSendPlaylistMove(MpdConnection *conn, const char *name, int from, int to)
{
    sendLine(conn, "playlistmove \"%s\" \"%i\" \"%i\"\n", name, from, to);
}

void mpdSendPlaylistDelete(MpdConnection *conn, const char *name, int pos)
{
    sendLine(conn, "playlistdelete \"%s\" \"%i\"\n", name, pos);
}

// Audio outputs.

void mpdSendOutputs(MpdConnection *conn)
{
    mpdSendCommand(conn, "outputs\n");
}

void mpdSendEnableOutput(MpdConnection *conn, int id)
{
    sendLine(conn, "enableoutput \"%i\"\n", id);
}

void mpdSendDisableOutput(MpdConnection *conn, int id)
{
    sendLine(conn, "disableoutput \"%i\"\n", id);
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
    sendLine(conn, "password \"%s\"\n", password);
}
