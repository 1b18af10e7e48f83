// Songs and folders as the library browser reads them from the server's answers.
#ifndef KORVO_CONTROLLER_BROWSERSONG_H
#define KORVO_CONTROLLER_BROWSERSONG_H

#include <QByteArray>
#include <QList>
#include <QString>

#include "protocol/reader.h"

struct BrowserSong {
    QByteArray file;
    QString title;
    QString artist;
    QString album;
    // The year of its date, empty when the song has none.
    QString year;
    // -1 where the tag is missing or no number.
    int track = -1;
    int disc = -1;
    long long seconds = -1;
    // Its place in the queue, for the queue's answers; -1 elsewhere.
    int pos = -1;

    // The title, or the file's name when the song has no title.
    QString shownTitle() const;
};

// Gathers the songs and the folders of an answer (find, lsinfo, playlistsearch,
// listplaylistinfo), item by item; stored playlists in it are passed over.
class SongItems
{
public:
    void take(const MpdItem &item);

    QList<BrowserSong> songs;
    // The folders' paths as the server names them.
    QList<QByteArray> folders;

private:
    bool inSong = false;
};

#endif
