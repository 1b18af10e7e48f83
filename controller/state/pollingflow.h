// Status polling and the now-playing display: each tick asks for the status and the
// current song, and for the playlist when its version changed, and shows the answers.
#ifndef KORVO_CONTROLLER_POLLINGFLOW_H
#define KORVO_CONTROLLER_POLLINGFLOW_H

#include <QIcon>
#include <QObject>
#include <QTimer>
#include <functional>

#include "protocol/mpd.h"

class GeneralUI;
class PlaylistQueue;
class StatusAnswer;
class ProgressSeeker;
class Session;
struct RequestResult;

class PollingFlow : public QObject
{
    Q_OBJECT
public:
    static const int intervalMs = 1000;

    PollingFlow(Session *session, GeneralUI *panel, ProgressSeeker *seeker,
                QObject *parent = nullptr);
    ~PollingFlow() override;

    // The status read at the last tick.
    const MpdStatus &status() const { return lastStatus; }
    // The queue position of the song the last tick showed as current, -1 when there is none.
    int currentPosition() const { return markedRow; }
    // The current song the last tick read, null when the server named none; kept until the
    // next tick or the end of the connection.
    const MpdSong *currentSong() const { return current; }
    // The play state the last tick saw, kept across connections.
    int previousPlayState() const { return previousState; }
    // Only a song that is playing or paused, and has a length, has a point to seek to.
    bool canSeek() const;

    // After a connect: one tick now and one every second, the first of which builds the
    // playlist view again whatever this one did.
    void start();
    // Whether the ticks come every second (the default), or only when tick() is called, as
    // the change notices call it. Turned on while connected, the timer starts at once.
    void setTimed(bool on);
    bool isTicking() const { return ticking; }
    // A status and current song read elsewhere (while the window is hidden, on the side
    // connection) shown as a tick shows them; the playlist view waits for the next tick.
    void showRead(const MpdStatus &status, const MpdSong *song);
    // The bar and its time at this elapsed time of the song, as a clock between ticks moves
    // them; the last status keeps its own.
    void showElapsed(int seconds);
    // One tick. A tick whose previous exchanges are still under way is skipped.
    void tick();
    // Rebuilds the playlist view from the server's whole playlist.
    void updatePlaylist();
    // While the finger moves along the bar, the time shown is the one it would seek to.
    void showSeekTarget(double fraction);
    // The connection ended: the bar names no state, and no song is current.
    void clearDisplay();
    // The queue that keeps the record of the rows' songs and reads big queues in windows;
    // without one, every change of the version reads the whole playlist.
    void setQueue(PlaylistQueue *playlistQueue) { queue = playlistQueue; }
    // The two playlist icons every entry shows.
    const QIcon &currentIcon() const { return currentEntryIcon; }
    const QIcon &otherIcon() const { return otherEntryIcon; }

signals:
    // A tick has read the status and shown it.
    void statusShown();
    // A tick's last exchange has ended, or the tick failed.
    void tickEnded();

private:
    void statusRead(const StatusAnswer &answer, const RequestResult &result);
    void songRead(MpdEntity *entity, const QByteArray &error, const RequestResult &result);
    void rebuild(const std::function<void()> &after);
    void endTick();
    // A refusal of the original commands, or an answer the blocking readers would not
    // take, ends the connection; every other error has ended it already.
    bool survived(const RequestResult &result, const QByteArray &unreadable = QByteArray());
    void moveCurrentMark(int row);
    void showSong(const MpdSong *song);
    void showProgress();
    void showProgressAt(int elapsed);
    void showProgressText(int elapsed);
    void showPlayState();

    Session *session;
    GeneralUI *panel;
    ProgressSeeker *seeker;
    PlaylistQueue *queue = nullptr;
    QTimer timer;
    MpdStatus lastStatus = {};
    MpdSong *current = nullptr;
    int previousState = 0;
    int markedRow = -1;
    long long knownPlaylistVersion = 0;
    bool ticking = false;
    bool timed = true;
    // Set at a connect: the first tick forgets the version it built the view for.
    bool forgetVersion = false;
    // The two playlist icons, loaded once and shared by every entry.
    QIcon currentEntryIcon;
    QIcon otherEntryIcon;
};

#endif
