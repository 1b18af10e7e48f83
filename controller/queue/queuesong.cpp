#include "controller/queue/queuesong.h"

#include "protocol/mpd.h"

QueueSong QueueSong::fromSong(const MpdSong *song)
{
    QueueSong entry;
    entry.pos = song->pos;
    entry.id = song->id;
    entry.text = QString::fromUtf8(song->title != nullptr ? song->title : song->file).simplified();
    entry.artist = QString::fromUtf8(song->artist).simplified();
    entry.seconds = song->time;
    return entry;
}
