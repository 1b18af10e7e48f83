#include "controller/session/refusaltext.h"

QString refusalText(const RequestResult &result)
{
    const QByteArray &line = result.text;
    const qsizetype brace = line.indexOf("} ");
    if (brace >= 0)
        return QString::fromUtf8(line.mid(brace + 2)).trimmed();
    if (line.startsWith("ACK"))
        return QString::fromUtf8(line.mid(3)).trimmed();
    return QString::fromUtf8(line).trimmed();
}
