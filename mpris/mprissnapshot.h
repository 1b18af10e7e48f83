// What the media player shows of the server at one moment: the input the controller feeds.
#ifndef KORVO_MPRIS_MPRISSNAPSHOT_H
#define KORVO_MPRIS_MPRISSNAPSHOT_H

#include <QString>

struct MprisSnapshot {
    enum class State { Stopped, Playing, Paused };

    // Connected and a status has been read; while false every other field is ignored.
    bool connected = false;
    State state = State::Stopped;
    // The current queue entry's id, -1 when the server names none.
    int songId = -1;
    QString title;
    QString artist;
    QString album;
    // The song's file as the server names it: a path in its music folder or a URI.
    QString file;
    // Whole seconds; a length of 0 is unknown (a stream) and makes the song unseekable.
    int length = 0;
    int elapsed = 0;
    // 0 to 100, or -1 when the server has no mixer.
    int volume = -1;
    // A local file holding the song's cover, empty for none.
    QString artPath;
};

#endif
