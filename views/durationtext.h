// Lengths of songs and of the whole queue as the playlist shows them: 3:05, 1:02:07.
#ifndef KORVO_VIEWS_DURATIONTEXT_H
#define KORVO_VIEWS_DURATIONTEXT_H

#include <QString>

// Minutes and seconds below an hour, hours, minutes and seconds from an hour on; empty for
// a negative length (unknown).
QString durationText(long long seconds);

#endif
