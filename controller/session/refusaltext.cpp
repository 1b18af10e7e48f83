/*
 * Picks the words that describe a failure, decoded as UTF-8.
 */
#include "controller/session/refusaltext.h"

QString refusalText(const RequestResult &result)
{
    if (result.refused())
        return QString::fromUtf8(result.ackMessage()).trimmed();
    return QString::fromUtf8(result.text).trimmed();
}
