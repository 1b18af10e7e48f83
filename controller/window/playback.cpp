// The transport and volume controls, and the polling slots that forward to their flow.
#include "controller/window/mainwidget.h"

#include <QListWidget>

#include "controller/listen/listenflow.h"
#include "controller/remote/commandflow.h"
#include "controller/state/pollingflow.h"
#include "controller/state/serverstate.h"
#include "controller/state/statusdisplay.h"
#include "views/feedbackoverlay.h"
#include "views/generalui.h"

void MainWidget::updateStatus()
{
    polling->tick();
}

void MainWidget::updatePlaylist()
{
    polling->updatePlaylist();
}

void MainWidget::showSeekTarget(double fraction)
{
    display->showSeekTarget(fraction);
}

// The seek goes to the current song, at the point of its length where the finger lifted.
void MainWidget::seekTo(double fraction)
{
    if (!connected || !serverState->canSeek())
        return;
    const MpdStatus &status = serverState->status();
    const int song = status.song;
    const int seconds = qRound(fraction * status.timeTotal);
    commands->feature("seek",
                      [song, seconds](MpdConnection *conn) { mpdSendSeek(conn, song, seconds); });
}

void MainWidget::prevSong()
{
    if (!connected)
        return;
    commands->original(mpdSendPrevious);
}

void MainWidget::nextSong()
{
    if (!connected)
        return;
    commands->original(mpdSendNext);
}

void MainWidget::stopPlayback()
{
    if (!connected)
        return;
    commands->original(mpdSendStop);
}

// Decides on the state read at the last tick instead of asking the server first, when the
// command's turn comes: a press while a tick is under way decides on what that tick reads.
void MainWidget::playPause()
{
    if (!connected)
        return;
    commands->original([this](MpdConnection *conn) {
        switch (serverState->status().state) {
        case MpdStatePlay:
            mpdSendPauseMode(conn, 1);
            break;
        case MpdStatePause:
            mpdSendPauseMode(conn, 0);
            break;
        case MpdStateStop:
            mpdSendPlay(conn);
            break;
        default:
            // Before the first status nothing is known, so nothing is sent.
            break;
        }
    });
}

// The view lists the whole playlist in server order, so an entry's row is its position.
void MainWidget::switchToSong(QListWidgetItem *item)
{
    if (!connected)
        return;
    const int row = panel->playlistView->row(item);
    commands->original([row](MpdConnection *conn) { mpdSendPlayPos(conn, row); });
}

void MainWidget::volumeUp()
{
    if (!connected)
        return;
    commands->original([](MpdConnection *conn) { mpdSendVolumeText(conn, "+5"); });
}

void MainWidget::volumeDown()
{
    if (!connected)
        return;
    commands->original([](MpdConnection *conn) { mpdSendVolumeText(conn, "-5"); });
}

// A server without a mixer refuses every volume command, so the keys send nothing to such a
// server and say why instead. The keys are the window's own: a refusal keeps the connection.
void MainWidget::stepVolumeByKey(int direction)
{
    // While listening here, the keys are the phone's own volume, as for any player.
    if (listen->isListening()) {
        const int volume = listen->stepVolume(direction);
        writeStreamVolume(volume);
        feedback->showPhoneVolume(volume);
        return;
    }
    if (!connected)
        return;
    if (serverState->status().volume < 0) {
        commands->showTransient(tr("This server has no volume control"));
        return;
    }
    commands->dropTransient();
    const char *change = direction > 0 ? "+5" : "-5";
    // The server keeps the volume within 0 to 100, and so does the sign of it.
    const int from =
        feedback->isVisible() && keyVolume >= 0 ? keyVolume : serverState->status().volume;
    keyVolume = qBound(0, from + 5 * direction, 100);
    commands->feature(
        "volume", [change](MpdConnection *conn) { mpdSendVolumeText(conn, change); },
        [this](const RequestResult &result) {
            // A refusal is said in the notice; the sign of a change is gone.
            if (!result.ok()) {
                keyVolume = -1;
                feedback->hide();
            }
        });
    feedback->showVolume(keyVolume);
}
