// Times as korvo writes them: lengths of songs and of the queue (3:05, 1:02:07) and the
// clock of the playing song.
#ifndef KORVO_VIEWS_DURATIONTEXT_H
#define KORVO_VIEWS_DURATIONTEXT_H

#include <QString>

// A time as a clock shows it: minutes and seconds (the minutes may pass 59), or hours,
// minutes and seconds. A negative time reads as 0.
QString clockText(long long seconds, bool withHours);

// Minutes and seconds below an hour, hours, minutes and seconds from an hour on; empty for
// a negative length (unknown).
QString durationText(long long seconds);

#endif
