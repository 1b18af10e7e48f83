// The server's state as the ticks read it: the last status and the current song, with a
// signal for each change. Flows read it instead of asking the server; the status display
// paints it. It neither talks to the server nor paints.
#ifndef KORVO_CONTROLLER_SERVERSTATE_H
#define KORVO_CONTROLLER_SERVERSTATE_H

#include <QObject>

#include "protocol/mpd.h"

class ServerState : public QObject
{
    Q_OBJECT
public:
    explicit ServerState(QObject *parent = nullptr);
    ~ServerState() override;

    // The last status read whole; every field 0 before the first. It is kept when the
    // connection ends, as the play state is.
    const MpdStatus &status() const { return lastStatus; }
    // True once a status has been read on the connection under way.
    bool hasStatus() const { return statusRead; }
    // The current song the last tick read, null when the server named none or no
    // connection is open.
    const MpdSong *currentSong() const { return song; }
    // The queue position and id of the current song, -1 for both when there is none.
    // Without a current song the status still names position 0, yet no entry is playing.
    int currentPosition() const { return song != nullptr ? lastStatus.song : -1; }
    int currentId() const { return song != nullptr ? lastStatus.songId : -1; }
    // The play state as it stood at the end of the tick before this one, kept across
    // connections (0 before the first tick).
    int previousPlayState() const { return previousState; }
    // Only a song that is playing or paused, and has a length, has a point to seek to.
    bool canSeek() const;

    // The reads of one tick, in their order: the status, then the current song (null for
    // none). The status is the one to decide on from the moment it is taken; the signals
    // come with the song, once the two are whole.
    void takeStatus(const MpdStatus &status);
    void takeCurrentSong(const MpdSong *current);
    // The connection ended: no song is current, and no status has been read on the next.
    void connectionEnded();

signals:
    // The current song is another one, has other tags, or is gone.
    void songChanged();
    // The playlist's version differs from the one the status before named (or it is the
    // first status of a connection).
    void queueVersionChanged(long long version);
    // A tick has read the status and the current song; both are whole. Comes at every tick,
    // after songChanged and queueVersionChanged.
    void statusChanged();

private:
    MpdStatus lastStatus = {};
    MpdSong *song = nullptr;
    int previousState = 0;
    bool statusRead = false;
    bool versionKnown = false;
    long long lastVersion = 0;
};

#endif
