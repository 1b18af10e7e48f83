// The status tick: each one asks for the status and the current song and hands them to the
// server state, and has the playlist read when its version changed.
#ifndef KORVO_CONTROLLER_POLLINGFLOW_H
#define KORVO_CONTROLLER_POLLINGFLOW_H

#include <QObject>
#include <QTimer>
#include <functional>

#include "protocol/mpd.h"

class PlaylistQueue;
class ServerState;
class StatusAnswer;
class Session;
struct RequestResult;

class PollingFlow : public QObject
{
    Q_OBJECT
public:
    static const int intervalMs = 1000;

    // Reads through `session`'s main connection and feeds `state`; both outlive the flow.
    PollingFlow(Session *session, ServerState *state, QObject *parent = nullptr);

    // After a connect: one tick now and one every second, the first of which builds the
    // playlist view again whatever this one did.
    void start();
    // Whether the ticks come every second (the default), or only when tick() is called, as
    // the change notices call it. Turned on while connected, the timer starts at once.
    void setTimed(bool on);
    bool isTicking() const { return ticking; }
    // A status and current song read elsewhere (while the window is hidden, on the side
    // connection) handed to the state as a tick hands them; the playlist view waits for the
    // next tick.
    void showRead(const MpdStatus &status, const MpdSong *song);
    // The state this flow feeds.
    ServerState *serverState() const { return state; }
    // One tick. A tick whose previous exchanges are still under way is skipped.
    void tick();
    // Rebuilds the playlist view from the server's whole playlist.
    void updatePlaylist();
    // The queue that keeps the view: it reads big queues in windows, and the whole
    // playlist when the version of a small one changed. Without one the view is not kept.
    void setQueue(PlaylistQueue *playlistQueue) { queue = playlistQueue; }

signals:
    // A tick's last exchange has ended, or the tick failed.
    void tickEnded();

private:
    void statusRead(const StatusAnswer &answer, const RequestResult &result);
    void songRead(MpdEntity *entity, const QByteArray &error, const RequestResult &result);
    void followQueue();
    void rebuild(const std::function<void()> &after);
    void endTick();
    // A refusal of the original commands, or an answer the blocking readers would not
    // take, ends the connection; every other error has ended it already.
    bool survived(const RequestResult &result, const QByteArray &unreadable = QByteArray());

    Session *session;
    ServerState *state;
    PlaylistQueue *queue = nullptr;
    QTimer timer;
    long long knownPlaylistVersion = 0;
    bool ticking = false;
    bool timed = true;
    // Set while a tick hands its reads to the state: the playlist read it asks for ends it.
    bool rebuilding = false;
    // Set at a connect: the first tick forgets the version it built the view for.
    bool forgetVersion = false;
};

#endif
