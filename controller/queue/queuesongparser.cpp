/*
 * Cuts answers into entries one item at a time: take() hands on an entry when a later item shows
 * that it has ended, and finish() hands on the last one. Songs are gathered by the protocol
 * client's builder, position and id pairs by two plain fields.
 */
#include "controller/queue/queuesongparser.h"

#include <cerrno>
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
    // strtol tells of an overflow through errno and never clears it, so a value left by an earlier
    // call would turn a good number into -1.
    errno = 0;
    char *end = nullptr;
    long value = strtol(item.value, &end, 10);
    if (end == item.value || errno != 0 || value < -1 || value > 0x7fffffff)
        return -1;
    return (int)value;
}

} // namespace

QueueSongParser::QueueSongParser(SongHandler handler, OtherHandler other)
    : handler(std::move(handler)), other(std::move(other)), builder(mpdEntityBuilderNew())
{
}

QueueSongParser::~QueueSongParser()
{
    mpdEntityBuilderFree(builder);
}

void QueueSongParser::take(const MpdItem &item)
{
    hand(mpdEntityBuilderItem(builder, &item));
}

QByteArray QueueSongParser::finish()
{
    hand(mpdEntityBuilderEnd(builder));
    return QByteArray(mpdEntityBuilderErrorText(builder));
}

void QueueSongParser::hand(MpdEntity *entity)
{
    if (entity == nullptr)
        return;
    if (entity->kind == MpdEntitySong)
        handler(QueueSong::fromSong(entity->song, &artists));
    else if (other)
        other();
    mpdReleaseEntity(entity);
}

void PositionIdParser::take(const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    // A new position closes the pair before it: "cpos 4, Id 17, cpos 5" hands on (4, 17) at the
    // second cpos. The last pair has no successor and needs the caller's finish().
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
