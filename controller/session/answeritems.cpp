#include "controller/session/answeritems.h"

#include <cstring>
#include <strings.h>

bool itemHasKey(const MpdItem &item, const char *key)
{
    if (item.kind != MpdItemPair || item.key == nullptr)
        return false;
    const size_t length = strlen(key);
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

QString refusalMessage(const RequestResult &result)
{
    const QByteArray &text = result.text;
    if (result.refused() && text.startsWith("ACK")) {
        const qsizetype brace = text.indexOf("} ");
        if (brace >= 0)
            return QString::fromUtf8(text.mid(brace + 2));
        return QString::fromUtf8(text.mid(3)).trimmed();
    }
    return QString::fromUtf8(text);
}

bool commandUnknown(const RequestResult &result)
{
    if (result.unknownCommand())
        return true;
    return result.refused() && result.ackCode == 0 && result.text.contains("Not implemented");
}
