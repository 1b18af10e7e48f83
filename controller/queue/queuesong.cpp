/*
 * Builds a playlist entry from a song record of the protocol client, decoding its texts and
 * copying its numbers as they are.
 */
#include "controller/queue/queuesong.h"

#include "protocol/mpd.h"

QueueSong QueueSong::fromSong(const MpdSong *song, ArtistMemo *memo)
{
    QueueSong entry;
    entry.pos = song->pos;
    entry.id = song->id;
    entry.text = QString::fromUtf8(song->title != nullptr ? song->title : song->file).simplified();
    if (memo == nullptr || song->artist == nullptr) {
        entry.artist = QString::fromUtf8(song->artist).simplified();
    } else {
        // The memo holds only the last artist, so songs by A, A, B, A are decoded three times and
        // the second A shares the first one's text.
        if (memo->bytes != song->artist) {
            memo->bytes = song->artist;
            memo->text = QString::fromUtf8(song->artist).simplified();
        }
        entry.artist = memo->text;
    }
    entry.seconds = song->time;
    return entry;
}
