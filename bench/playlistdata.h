// The synthetic playlist that the benchmarks serve: its answer bytes and its entry texts.
#ifndef KORVO_BENCH_PLAYLISTDATA_H
#define KORVO_BENCH_PLAYLISTDATA_H

#include <string>

// The title of song `index`; it is also the text of its entry in a playlist view.
std::string benchSongTitle(int index);

// The answer to "playlistinfo" for a playlist of `songs` entries, ending with "OK". Each
// song has eleven lines, as a real server sends them: file, Artist, Title, Album, Track,
// Date, Genre, Time, Pos, Id and Last-Modified; about 260 bytes per song.
std::string benchPlaylistAnswer(int songs);

// The answer to a windowed read of that playlist, "playlistinfo \"START:END\"", as a
// server sends it, in `answer`; false when `line` is no such read. Songs past the end are
// left out.
bool benchWindowAnswer(const std::string &line, int songs, std::string *answer);

// The answer to "status" naming `songs` entries, playlist version `version` and the
// current song `current`, playing.
std::string benchStatusAnswer(int songs, int version, int current);

// The answer to "currentsong" for song `index`.
std::string benchCurrentSongAnswer(int index);

#endif
