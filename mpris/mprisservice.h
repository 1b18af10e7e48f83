// korvo as an MPRIS2 media player: what lock screens, media keys and playerctl read and call.
#ifndef KORVO_MPRIS_MPRISSERVICE_H
#define KORVO_MPRIS_MPRISSERVICE_H

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>

#include "mpris/mprisproperties.h"
#include "mpris/mprissnapshot.h"

class PlayerAdaptor;
class RootAdaptor;
class SuspendGuard;

// Publishes the object /org/mpris/MediaPlayer2 with the root and the Player interface. The
// controller feeds it the server's state with setSnapshot(); every change is announced with
// PropertiesChanged, and a jump of the elapsed time with Seeked. A call from the bus that
// would change the server becomes one request signal naming one command; what the Player
// interface leaves to the player (the play/pause toggle, a seek past the end, a pause while
// the machine goes to sleep) is decided here. While disconnected the player's methods do
// nothing and reply without error.
class MprisService : public QObject
{
    Q_OBJECT
public:
    explicit MprisService(QObject *parent = nullptr);
    ~MprisService() override;

    // Puts the object on the bus, then takes "org.mpris.MediaPlayer2.korvo", or, when that
    // name is taken (a second korvo), "org.mpris.MediaPlayer2.korvo.instance<pid>". False,
    // and nothing on the bus, when there is no bus or no name; nothing is printed.
    bool publish(const QDBusConnection &bus);
    // The name taken by publish(), empty before.
    QString busName() const { return name; }

    // The server's state now. Announces what changed, and Seeked when the elapsed time is
    // off the course that playing at normal speed would have kept.
    void setSnapshot(const MprisSnapshot &snapshot);
    const MprisSnapshot &snapshot() const { return current; }

    // "Remote/pauseOnSuspend": while false (the default) a Pause or Stop that arrives within
    // 2 s of logind's PrepareForSleep is dropped.
    void setPauseOnSuspend(bool allowed);
    // Where logind's PrepareForSleep comes from: the system bus in the program.
    void watchSleep(const QDBusConnection &systemBus);

    // The elapsed time in microseconds, carried on by the clock while playing.
    qlonglong position() const;

signals:
    // "play": Play, and PlayPause while stopped.
    void playRequested();
    // "pause \"1\"" when true, "pause \"0\"" when false: Pause, and PlayPause while playing
    // (true) or paused (false).
    void pauseRequested(bool paused);
    // "stop", "next", "previous".
    void stopRequested();
    void nextRequested();
    void previousRequested();
    // "seekcur \"+N\"" or "seekcur \"-N\"": a relative seek in whole seconds, never 0 and
    // never past either end of the song (those become positionRequested(id, 0) and next).
    void seekRequested(int offsetSeconds);
    // "seekid \"ID\" \"SECONDS\"".
    void positionRequested(int songId, int seconds);
    // "setvol \"PERCENT\"", 0 to 100.
    void volumeRequested(int percent);
    // Show the window; close korvo as Exit does. These two work while disconnected too.
    void raiseRequested();
    void quitRequested();

private:
    friend class PlayerAdaptor;
    friend class RootAdaptor;

    // The Player interface's methods and the Volume setter, as the adaptor passes them on.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qlonglong offsetUs);
    void setPosition(const QDBusObjectPath &track, qlonglong positionUs);
    void setVolume(double volume);

    bool jumped(const MprisSnapshot &before, qint64 sinceMs) const;
    void announce(const QVariantMap &changed);
    void announceSeek();

    QDBusConnection bus;
    QString name;
    MprisSnapshot current;
    MprisProperties shown;
    // Since the current snapshot came in.
    QElapsedTimer sinceSnapshot;
    SuspendGuard *guard;
};

#endif
