#include "controller/queue/queuesongparser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

bool keyIs(const MpdItem &item, const char *key)
{
    return item.keyLength == strlen(key) && memcmp(item.key, key, item.keyLength) == 0;
}

// A decimal number as the protocol client reads one; -1 for a text that is none.
int number(const MpdItem &item)
{
    errno = 0;
    char *end = nullptr;
    long value = strtol(item.value, &end, 10);
    if (end == item.value || errno != 0 || value < -1 || value > 0x7fffffff)
        return -1;
    return (int)value;
}

// "duration" gives fractions of a second; the entry shows whole ones, as "Time" does.
int seconds(const MpdItem &item)
{
    char *end = nullptr;
    double value = strtod(item.value, &end);
    if (end == item.value || !std::isfinite(value) || value < 0 || value > 0x7fffffff)
        return -1;
    return (int)std::lround(value);
}

void fill(QByteArray &field, const MpdItem &item)
{
    if (field.isNull())
        field = QByteArray(item.value, (qsizetype)item.valueLength);
}

} // namespace

void QueueSongParser::take(const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    if (keyIs(item, "file")) {
        flush();
        open = true;
        file = QByteArray(item.value, (qsizetype)item.valueLength);
        return;
    }
    // Directories and stored playlists have no place in the queue: whatever follows them
    // up to the next song is skipped.
    if (keyIs(item, "directory") || keyIs(item, "playlist")) {
        flush();
        return;
    }
    if (!open || item.valueLength == 0)
        return;
    switch (item.key[0]) {
    case 'T':
        if (keyIs(item, "Title")) {
            fill(title, item);
        } else if (keyIs(item, "Time") && !haveTime) {
            seconds = number(item);
            haveTime = true;
        }
        break;
    case 'A':
        if (keyIs(item, "Artist"))
            fill(artist, item);
        break;
    case 'P':
        if (keyIs(item, "Pos") && pos == -1)
            pos = number(item);
        break;
    case 'I':
        if (keyIs(item, "Id") && id == -1)
            id = number(item);
        break;
    case 'd':
        // Newer servers send both; the whole seconds of "Time" win when they came first.
        if (keyIs(item, "duration") && !haveTime) {
            seconds = ::seconds(item);
            haveTime = true;
        }
        break;
    default:
        break;
    }
}

void QueueSongParser::finish()
{
    flush();
}

void QueueSongParser::flush()
{
    if (open) {
        QueueSong song;
        song.pos = pos;
        song.id = id;
        song.text = QString::fromUtf8(title.isNull() ? file : title).simplified();
        song.artist = QString::fromUtf8(artist).simplified();
        song.seconds = seconds;
        handler(song);
    }
    open = false;
    file = QByteArray();
    title = QByteArray();
    artist = QByteArray();
    pos = -1;
    id = -1;
    seconds = -1;
    haveTime = false;
}

void PositionIdParser::take(const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    if (keyIs(item, "cpos")) {
        finish();
        pos = number(item);
    } else if (keyIs(item, "Id") && pos >= 0 && id == -1) {
        id = number(item);
    }
}

void PositionIdParser::finish()
{
    if (pos >= 0 && id >= 0)
        handler(pos, id);
    pos = -1;
    id = -1;
}
