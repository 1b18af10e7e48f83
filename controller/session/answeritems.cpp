/*
 * Compares keys and copies values by their stored lengths, without relying on a terminating zero.
 */
#include "controller/session/answeritems.h"

#include <cstring>
#include <strings.h>

bool itemHasKey(const MpdItem &item, const char *key)
{
    if (item.kind != MpdItemPair || item.key == nullptr)
        return false;
    const size_t length = strlen(key);
    // Without the length check, "Artist" would also match an item's key "ArtistSort".
    return item.keyLength == length && strncasecmp(item.key, key, length) == 0;
}

QString itemText(const MpdItem &item)
{
    return QString::fromUtf8(item.value, (qsizetype)item.valueLength);
}

QByteArray itemBytes(const MpdItem &item)
{
    return QByteArray(item.value, (qsizetype)item.valueLength);
}
