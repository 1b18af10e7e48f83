// The controller's record of the playlist rows: each row's song id and, once read, its entry
// text, artist and length, kept beside the view's plain entries. Row is queue position.
#ifndef KORVO_CONTROLLER_QUEUEROWS_H
#define KORVO_CONTROLLER_QUEUEROWS_H

#include <QHash>
#include <QString>
#include <vector>

#include "controller/queue/queuesong.h"

class QueueRows
{
public:
    // What is known of a song, by id. A song keeps its id while it stays in the queue, so
    // a song that moves needs no second read.
    struct Song {
        QString text;
        QString artist;
        int seconds = -1;
    };

    int count() const { return (int)ids.size(); }
    // The row's song id, -1 while unknown (a row not yet read) or past the end.
    int idAt(int row);
    // The row of the song, -1 when it is not in the queue as far as the record knows.
    int rowOf(int id);
    // True when the row's song is known: its id and what it shows.
    bool isLoaded(int row) const;
    // The row's song, or null while it is not loaded.
    const Song *songAt(int row) const;
    // A song known by id, whether or not it is in a row now.
    const Song *songById(int id);

    // Loaded rows and the sum of their known lengths, in seconds.
    int loadedCount() const { return loaded; }
    long long totalSeconds() const { return total; }

    // The playlist version that the whole record reflects, -1 when none does (a record
    // being read in parts, or none at all).
    long long version() const { return recordVersion; }
    void setVersion(long long version) { recordVersion = version; }

    // Forgets every row and every song, as for a new connection or a rebuild.
    void clear();
    // A rebuild from the whole playlist: room for `length` rows, and each song becomes the
    // next row.
    void reserve(int length);
    void append(const QueueSong &song);

    // The queue has `length` rows: rows past it are gone, new ones are unknown.
    void resize(int length);
    // The row holds the song with this id (-1: unknown). An id is in one row at most, so a
    // row that held it before becomes unknown. True when the row's id changed.
    bool setId(int row, int id);
    // The row holds this song, which is remembered by its id.
    void setSong(int row, const QueueSong &song);
    // Forgets the songs that are in no row, once they outnumber the rows.
    void pruneSongs();

private:
    // The row's song leaves it for the songs known by id alone, and its part of the loaded
    // count and of the total is taken out; and back: the song known by the row's id comes
    // into the row.
    void unaccount(int row);
    void account(int row);
    // Makes the index by id of the rows that a whole read appended without it.
    void ensureIndex();

    // A row's length while its song is not known.
    static constexpr int notLoaded = -0x7fffffff - 1;

    std::vector<int> ids;
    // Each row's song length, or notLoaded: what the count and the total hold of the row,
    // and whether it is loaded, without a look-up by id.
    std::vector<int> rowSeconds;
    // The song of each loaded row, kept with its row: a whole read of a long queue makes one
    // entry per song here and one in rowById, and nothing else.
    std::vector<Song> rowSongs;
    QHash<int, int> rowById;
    // False while the rows that a whole read appended are not in rowById yet: a read of a
    // long queue then costs no look-up per song, and the index is made in one pass when an
    // edit or a window first asks for a song by id.
    bool indexed = true;
    // Songs known by id that are in no loaded row (moved, or past the end), so that a song
    // that comes back needs no second read.
    QHash<int, Song> spare;
    int loaded = 0;
    long long total = 0;
    long long recordVersion = -1;
};

#endif
