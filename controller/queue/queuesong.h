// One queue entry as the playlist rows keep it: place, id, the entry's text and its details.
#ifndef KORVO_CONTROLLER_QUEUESONG_H
#define KORVO_CONTROLLER_QUEUESONG_H

#include <QByteArray>
#include <QString>

struct MpdSong;

struct QueueSong {
    // The last artist text made, so that the songs of one artist in a row (an album) share
    // one text instead of each keeping a copy.
    struct ArtistMemo {
        QByteArray bytes;
        QString text;
    };

    // The entry of a song record that the protocol client's builder made: every entry of
    // the list, whole read or window, is made here.
    static QueueSong fromSong(const MpdSong *song, ArtistMemo *memo = nullptr);

    // Queue position and song id, -1 when the answer named none.
    int pos = -1;
    int id = -1;
    // What the entry shows: the title, or the path of a song without one, decoded and
    // simplified as every entry of the playlist is.
    QString text;
    // The first artist, simplified; empty when the song names none.
    QString artist;
    // Whole seconds, -1 when unknown (a stream).
    int seconds = -1;
};

#endif
