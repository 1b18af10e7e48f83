// Builds the synthetic playlist: varied, realistic tag texts, generated deterministically.
#include "bench/playlistdata.h"

#include <cstdio>
#include <string>

namespace
{

// songLines() picks with index % 6, so the number of entries and that divisor must change
// together.
const char *const genres[] = {"Rock", "Jazz", "Classical", "Electronic", "Folk", "Blues"};

// Appends one formatted line; the lines are short, so a fixed buffer is enough.
template <typename... Args> void appendLine(std::string &out, const char *format, Args... args)
{
    // The whole text of one call, all eleven lines of a song included, must stay under 512 bytes:
    // snprintf returns the length it needed, not the length it stored.
    char line[512];
    int length = std::snprintf(line, sizeof line, format, args...);
    out.append(line, (size_t)length);
}

std::string songLines(int index)
{
    // A thousand artists with ten albums of twelve tracks each, so that texts repeat no
    // more than a real collection's do.
    int track = index % 12 + 1;
    // Song 1234, for example, is track 11 of album 2 by artist 10: 1234 % 12 + 1, 102 % 10 and 10
    // % 1000.
    int album = index / 12 % 10;
    int artist = index / 120 % 1000;
    std::string title = benchSongTitle(index);
    std::string out;
    // "file" has to stay the first line, as BenchPeer counts the songs of a window by it. Pos
    // counts from 0 and Id is one more. The day stays within 1 to 28 and the minute within 0 to
    // 59, so each date is valid.
    appendLine(out,
               "file: Artist %04d/Album %02d of the collection/%02d - %s.flac\n"
               "Artist: The Artist Number %04d\n"
               "Title: %s\n"
               "Album: Album %02d of the collection by %04d\n"
               "Track: %d/12\n"
               "Date: %d\n"
               "Genre: %s\n"
               "Time: %d\n"
               "Pos: %d\n"
               "Id: %d\n"
               "Last-Modified: 2008-05-%02dT12:%02d:00Z\n",
               artist, album, track, title.c_str(), artist, title.c_str(), album, artist, track,
               1960 + index % 50, genres[index % 6], 120 + index % 300, index, index + 1,
               index % 28 + 1, index % 60);
    return out;
}

} // namespace

std::string benchSongTitle(int index)
{
    char title[64];
    // Seven padded digits give titles of equal length up to song 9999999.
    std::snprintf(title, sizeof title, "Song title number %07d", index);
    return title;
}

std::string benchPlaylistAnswer(int songs)
{
    std::string out;
    out.reserve((size_t)songs * 280 + 3);
    for (int i = 0; i < songs; i++)
        out += songLines(i);
    out += "OK\n";
    return out;
}

bool benchWindowAnswer(const std::string &line, int songs, std::string *answer)
{
    int start = 0;
    int end = 0;
    char close = 0;
    // All three conversions must succeed, so "10:12" in quotes passes, while "-1" stops at the
    // missing colon and an open range such as "10:" at the missing end.
    if (std::sscanf(line.c_str(), "playlistinfo \"%d:%d%c", &start, &end, &close) != 3 ||
        close != '"' || start < 0 || end < start)
        return false;
    // With 100 songs, the window 98:105 yields songs 98 and 99; an empty window, or one that
    // starts past the end, yields just the OK line.
    answer->clear();
    for (int i = start; i < end && i < songs; i++)
        *answer += songLines(i);
    *answer += "OK\n";
    return true;
}

std::string benchStatusAnswer(int songs, int version, int current)
{
    std::string out;
    // songid is song + 1, the same rule by which songLines() numbers its Ids, so the status and
    // the playlist name the same song.
    appendLine(out,
               "volume: 80\nrepeat: 0\nrandom: 0\nplaylist: %d\nplaylistlength: %d\nxfade: 0\n"
               "state: play\nsong: %d\nsongid: %d\ntime: 61:245\nbitrate: 920\n"
               "audio: 44100:16:2\nOK\n",
               version, songs, current, current + 1);
    return out;
}

std::string benchCurrentSongAnswer(int index)
{
    // Built by the same function as the playlist entry, so both carry identical tags, Pos and Id.
    std::string out = songLines(index);
    out += "OK\n";
    return out;
}
