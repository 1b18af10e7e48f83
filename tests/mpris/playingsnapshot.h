// The snapshot of a playing song that the media player tests start from.
#ifndef KORVO_TESTS_MPRIS_PLAYINGSNAPSHOT_H
#define KORVO_TESTS_MPRIS_PLAYINGSNAPSHOT_H

#include "mpris/mprissnapshot.h"

// Song 7, "Aria" by Anna on "Arias", 245 s long, 30 s in, at volume 55, with no cover.
inline MprisSnapshot playing()
{
    MprisSnapshot snapshot;
    snapshot.connected = true;
    snapshot.state = MprisSnapshot::State::Playing;
    snapshot.songId = 7;
    snapshot.title = QStringLiteral("Aria");
    snapshot.artist = QStringLiteral("Anna");
    snapshot.album = QStringLiteral("Arias");
    snapshot.file = QStringLiteral("Anna/Arias/01 Aria.flac");
    snapshot.length = 245;
    snapshot.elapsed = 30;
    snapshot.volume = 55;
    return snapshot;
}

#endif
