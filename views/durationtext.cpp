/*
 * Formats seconds as clock text; durationText() picks the form by the length and leaves the
 * padding to clockText().
 */
#include "views/durationtext.h"

QString clockText(long long seconds, bool withHours)
{
    seconds = qMax(seconds, 0LL);
    const QChar zero('0');
    if (withHours)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, zero)
            .arg(seconds % 60, 2, 10, zero);
    // The minutes run on here: 3725 gives 62:05, but 1:02:05 with hours.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

QString durationText(long long seconds)
{
    if (seconds < 0)
        return QString();
    return clockText(seconds, seconds >= 3600);
}
