/*
 * Joins the desktop's media player service to the server session. Outward, each status, connection
 * change or new art path rebuilds one whole snapshot and hands it to the service. Inward, the
 * service's playback requests become server commands through send(), while raise and quit act on
 * the window alone.
 */
#include "controller/remote/mprisbridge.h"

#include <QDBusConnection>
#include <QWidget>

#include "controller/remote/commandflow.h"
#include "controller/session/connectionsettings.h"
#include "controller/session/session.h"
#include "controller/state/serverstate.h"
#include "mpris/mprisservice.h"

namespace
{

QString textOf(const char *text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

MprisBridge::MprisBridge(Session *session, ServerState *serverState, CommandFlow *commands,
                         QWidget *window, QObject *parent)
    : QObject(parent), session(session), serverState(serverState), commands(commands),
      window(window), service(new MprisService(this))
{
    connect(serverState, &ServerState::statusChanged, this, &MprisBridge::statusShown);
    connect(session, &Session::connected, this, &MprisBridge::connected);
    connect(session, &Session::disconnected, this, &MprisBridge::disconnected);

    connect(service, &MprisService::playRequested, this, &MprisBridge::play);
    connect(service, &MprisService::pauseRequested, this, &MprisBridge::pause);
    connect(service, &MprisService::stopRequested, this, &MprisBridge::stop);
    connect(service, &MprisService::nextRequested, this, &MprisBridge::next);
    connect(service, &MprisService::previousRequested, this, &MprisBridge::previous);
    connect(service, &MprisService::seekRequested, this, &MprisBridge::seekBy);
    connect(service, &MprisService::positionRequested, this, &MprisBridge::seekTo);
    connect(service, &MprisService::volumeRequested, this, &MprisBridge::setVolume);
    connect(service, &MprisService::raiseRequested, this, &MprisBridge::raiseWindow);
    connect(service, &MprisService::quitRequested, this, &MprisBridge::quit);
}

void MprisBridge::publish()
{
    // The stored choice is set before the watch on sleep begins, so the service has it from the
    // start.
    service->setPauseOnSuspend(readPauseOnSuspend());
    service->watchSleep(QDBusConnection::systemBus());
    service->publish(QDBusConnection::sessionBus());
}

void MprisBridge::setPauseOnSuspend(bool allowed)
{
    service->setPauseOnSuspend(allowed);
}

void MprisBridge::setArtPath(const QString &path)
{
    const MpdSong *song = serverState->currentSong();
    // The path is kept with the id and file of the song that is current now, which lets snapshot()
    // tell later whether the art still belongs. Without a current song the path is dropped.
    artPath = song != nullptr ? path : QString();
    artSongId = song != nullptr ? song->id : -1;
    artFile = song != nullptr ? textOf(song->file) : QString();
    update();
}

void MprisBridge::statusShown()
{
    statusRead = true;
    update();
}

void MprisBridge::connected()
{
    // The status held at this point was not read on the new connection, so snapshots stay blank
    // until statusChanged arrives.
    statusRead = false;
    update();
}

void MprisBridge::disconnected()
{
    statusRead = false;
    update();
}

void MprisBridge::update()
{
    service->setSnapshot(snapshot());
}

MprisSnapshot MprisBridge::snapshot() const
{
    MprisSnapshot shot;
    if (!statusRead || !session->isReady())
        return shot;
    const MpdStatus &status = serverState->status();
    shot.connected = true;
    switch (status.state) {
    case MpdStatePlay:
        shot.state = MprisSnapshot::State::Playing;
        break;
    case MpdStatePause:
        shot.state = MprisSnapshot::State::Paused;
        break;
    default:
        shot.state = MprisSnapshot::State::Stopped;
        break;
    }
    shot.elapsed = status.timeElapsed;
    shot.volume = status.volume >= 0 ? status.volume : -1;
    const MpdSong *song = serverState->currentSong();
    // Without a current song the state, elapsed time and volume still go out; only the song's
    // fields keep their defaults.
    if (song == nullptr)
        return shot;
    shot.songId = song->id;
    shot.title = textOf(song->title);
    shot.artist = textOf(song->artist);
    shot.album = textOf(song->album);
    shot.file = textOf(song->file);
    // The status's length is the one the progress bar shows; a stopped server names none.
    shot.length = status.timeTotal > 0 ? status.timeTotal : qMax(song->time, 0);
    // After a song change the old art path stays stored until setArtPath() is called again; this
    // test keeps it off the new song. The id alone is not enough, since another connection may use
    // the same id for a different file.
    if (song->id == artSongId && shot.file == artFile)
        shot.artPath = artPath;
    return shot;
}

// Sends a command if the session is ready and the server has not refused that word before;
// otherwise the request is dropped without a notice. `unknown` runs only when this very command is
// refused as unknown, and may send a replacement. By then added() has shown the refusal, and a
// replacement that succeeds takes that notice away again.
void MprisBridge::send(const char *command, Requester::Sender sender,
                       const std::function<void()> &unknown)
{
    if (!session->isReady() || !session->main()->knows(command))
        return;
    // The main connection notes an unknown command's refusal in the record by itself.
    commands->added(std::move(sender), [unknown](const RequestResult &result) {
        if (result.unknownCommand() && unknown)
            unknown();
    });
}

void MprisBridge::play()
{
    send("play", mpdSendPlay);
}

void MprisBridge::pause(bool paused)
{
    // The wanted state is sent instead of a toggle, so asking twice for a pause leaves the player
    // paused.
    send("pause", [paused](MpdConnection *conn) { mpdSendPauseMode(conn, paused ? 1 : 0); });
}

void MprisBridge::stop()
{
    send("stop", mpdSendStop);
}

void MprisBridge::next()
{
    send("next", mpdSendNext);
}

void MprisBridge::previous()
{
    send("previous", mpdSendPrevious);
}

void MprisBridge::seekBy(int offsetSeconds)
{
    // Once "seekcur" is known to be refused, send() would drop it without calling the fallback, so
    // the fallback is called directly here.
    if (!session->main()->knows("seekcur")) {
        seekFromStatus(offsetSeconds);
        return;
    }
    // A server older than "seekcur" is asked again with the position the offset leads to.
    send(
        "seekcur",
        [offsetSeconds](MpdConnection *conn) { mpdSendSeekCurRelative(conn, offsetSeconds); },
        [this, offsetSeconds] { seekFromStatus(offsetSeconds); });
}

// Turns an offset into an absolute position from the last status read. After a refused "seekcur"
// this runs when the answer arrives, so it takes the song and elapsed time known then, not those
// of the request.
void MprisBridge::seekFromStatus(int offsetSeconds)
{
    const MpdSong *song = serverState->currentSong();
    const MpdStatus &status = serverState->status();
    if (song == nullptr || !serverState->canSeek())
        return;
    // The target stays within the song: at 100 of 240 seconds, an offset of 30 gives 130, -120
    // gives 0 and 200 gives 240.
    const int target = qBound(0, status.timeElapsed + offsetSeconds, status.timeTotal);
    seekTo(song->id, target);
}

void MprisBridge::seekTo(int songId, int seconds)
{
    send("seekid",
         [songId, seconds](MpdConnection *conn) { mpdSendSeekId(conn, songId, seconds); });
}

void MprisBridge::setVolume(int percent)
{
    send("setvol", [percent](MpdConnection *conn) { mpdSendSetVol(conn, percent); });
}

void MprisBridge::raiseWindow()
{
    // The main widget sits inside the platform's window, which is what the desktop shows.
    QWidget *top = window->window();
    // Only the minimized flag is cleared, so a maximized or full-screen window comes back as it
    // was.
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}

void MprisBridge::quit()
{
    // As the menu's Exit: the platform's window closes once the main widget agreed.
    window->close();
}
