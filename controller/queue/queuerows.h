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
    int idAt(int row) const;
    // The row of the song, -1 when it is not in the queue as far as the record knows.
    int rowOf(int id) const { return rowById.value(id, -1); }
    // True when the row's song is known: its id and what it shows.
    bool isLoaded(int row) const;
    // The row's song, or null while it is not loaded.
    const Song *songAt(int row) const;
    // A song known by id, whether or not it is in a row now.
    const Song *songById(int id) const;

    // Loaded rows and the sum of their known lengths, in seconds.
    int loadedCount() const { return loaded; }
    long long totalSeconds() const { return total; }

    // The playlist version that the whole record reflects, -1 when none does (a record
    // being read in parts, or none at all).
    long long version() const { return recordVersion; }
    void setVersion(long long version) { recordVersion = version; }

    // Forgets every row and every song, as for a new connection or a rebuild.
    void clear();
    // A rebuild from the whole playlist: the song becomes the next row.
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
    // The row's part of the loaded count and of the total, taken out before it changes
    // and put back after.
    void unaccount(int row);
    void account(int row);

    // A row's length while its song is not known.
    static constexpr int notLoaded = -0x7fffffff - 1;

    std::vector<int> ids;
    // Each row's song length, or notLoaded: what the count and the total hold of the row,
    // and whether it is loaded, without a look-up by id.
    std::vector<int> rowSeconds;
    QHash<int, int> rowById;
    QHash<int, Song> songs;
    int loaded = 0;
    long long total = 0;
    long long recordVersion = -1;
};

#endif
