// Status polling and the now-playing display, and the transport and volume controls.
#include "controller/mainwidget.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "views/generalui.h"
#include "views/progressseeker.h"

// A tag text as the label shows it: decoded as UTF-8, white space simplified, and with "<",
// ">" and "&" escaped, since the label renders markup and a tag from the server is only text
// (an image tag in a title would otherwise make the label load whatever local file it names).
// A double quote means nothing outside a tag, so it stays as the server sent it.
static QString tagText(const char *text)
{
    return QString::fromUtf8(text).simplified().toHtmlEscaped().replace("&quot;", "\"");
}

void MainWidget::updateStatus()
{
    // A tick after a disconnect ends the polling.
    if (!connected) {
        timer.stop();
        return;
    }

    mpdSendStatus(connection);
    if (!checkError())
        return;
    MpdStatus *status = mpdReadStatus(connection);
    if (!checkError() || status == nullptr) {
        mpdReleaseStatus(status);
        return;
    }
    lastStatus = *status;
    // The copy must not keep a pointer into the record released here.
    lastStatus.error = nullptr;
    mpdReleaseStatus(status);

    mpdSendCurrentSong(connection);
    if (!checkError())
        return;
    MpdEntity *entity = mpdNextEntity(connection);
    if (!checkError()) {
        if (entity != nullptr)
            mpdReleaseEntity(entity);
        return;
    }
    // Without a current song the status still names position 0, yet no entry is playing.
    const bool songIsCurrent = entity != nullptr && entity->kind == MpdEntitySong;
    moveCurrentMark(songIsCurrent ? lastStatus.song : -1);
    if (entity != nullptr) {
        if (songIsCurrent)
            showSong(entity->song);
        mpdReleaseEntity(entity);
    }

    showProgress();
    showPlayState();
    previousState = lastStatus.state;

    if (lastStatus.playlistVersion != knownPlaylistVersion) {
        updatePlaylist();
        knownPlaylistVersion = lastStatus.playlistVersion;
    }
    refreshOptions();
}

// Moves the current-entry icon by changing two items, so the view is never rebuilt for it.
void MainWidget::moveCurrentMark(int row)
{
    if (row == markedRow)
        return;
    QListWidget *view = panel->playlistView;
    if (markedRow >= 0) {
        if (QListWidgetItem *item = view->item(markedRow))
            item->setIcon(otherEntryIcon);
    }
    if (QListWidgetItem *item = view->item(row)) {
        item->setIcon(currentEntryIcon);
        view->scrollToItem(item, QAbstractItemView::EnsureVisible);
    }
    markedRow = row;
}

void MainWidget::showSong(const MpdSong *song)
{
    // A song without a title is shown by its path, as stored, without markup.
    if (song->title == nullptr) {
        // Plain text even where the path looks like markup. The path is UTF-8 like every
        // other text from the server, so it reads as the playlist shows it.
        panel->infoLabel->setTextFormat(Qt::PlainText);
        panel->infoLabel->setText(QString::fromUtf8(song->file));
        return;
    }
    panel->infoLabel->setTextFormat(Qt::AutoText);

    QString text = "<big>" + tagText(song->title) + "</big>";
    // Both placeholders are filled in one pass, so a "%1" or "%2" inside the artist's
    // name stays as it is instead of receiving the album.
    if (song->artist != nullptr && song->album != nullptr)
        text += "<br />" + QString("%1 - \"%2\"").arg(tagText(song->artist), tagText(song->album));
    else if (song->artist != nullptr)
        text += "<br />" + tagText(song->artist);
    else if (song->album != nullptr)
        text += "<br />" + QString("\"%2\"").arg(tagText(song->album));
    panel->infoLabel->setText(text);
}

void MainWidget::showProgress()
{
    // Only a song that is playing or paused and has a length has a point to seek to and a
    // fraction to show; a stream has neither.
    const bool hasPosition = canSeek();
    seeker->setSeekable(hasPosition);
    // While a finger is on the bar the bar follows the finger, not the server.
    if (seeker->isDragging())
        return;
    showProgressText();
    if (!hasPosition) {
        panel->progress->reset();
        return;
    }
    // elapsed * 512 overflows 32 bits after about 49 days of play, so it is taken in 64.
    long long value = (long long)lastStatus.timeElapsed * 512 / lastStatus.timeTotal;
    // A server's clock may run past the song's end; the bar then shows full, where a value
    // outside its range would leave it at the last tick's.
    value =
        qBound((long long)panel->progress->minimum(), value, (long long)panel->progress->maximum());
    panel->progress->setValue((int)value);
}

// A time as a clock shows it: minutes and seconds, or hours, minutes and seconds.
static QString clockText(int seconds, bool withHours)
{
    seconds = qMax(seconds, 0);
    const QChar zero('0');
    if (withHours)
        return QString("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, zero)
            .arg(seconds % 60, 2, 10, zero);
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

// Elapsed and total time, or the elapsed time alone when the total is not known (a stream).
// Both take hours once either reaches one, so the two read alike.
static QString timeText(int elapsed, int total)
{
    const bool withHours = qMax(elapsed, total) >= 3600;
    if (total <= 0)
        return clockText(elapsed, withHours);
    return clockText(elapsed, withHours) + " / " + clockText(total, withHours);
}

// The text on the bar: the time while a song is playing or paused, "Stopped" while stopped.
// A bar with a value shows its format; a reset one shows the seeker's idle text.
void MainWidget::showProgressText()
{
    QString text;
    const int state = lastStatus.state;
    if (state == MpdStatePlay || state == MpdStatePause)
        text = timeText(lastStatus.timeElapsed, lastStatus.timeTotal);
    else if (state == MpdStateStop)
        text = tr("Stopped");
    panel->progress->setFormat(text);
    seeker->setIdleText(text);
}

// While the finger moves along the bar, the time shown is the one it would seek to.
void MainWidget::showSeekTarget(double fraction)
{
    const int total = lastStatus.timeTotal;
    panel->progress->setFormat(timeText(qRound(fraction * total), total));
}

// Only a song that is playing or paused, and has a length, has a point to seek to.
bool MainWidget::canSeek() const
{
    const int state = lastStatus.state;
    return (state == MpdStatePlay || state == MpdStatePause) && lastStatus.timeTotal > 0;
}

// The seek goes to the current song, at the point of its length where the finger lifted.
void MainWidget::seekTo(double fraction)
{
    if (!connected || !canSeek())
        return;
    mpdSendSeek(connection, lastStatus.song, qRound(fraction * lastStatus.timeTotal));
    finishUserCommand();
}

// The play icon and the stop button change only when the state does, so a tick with the same
// state leaves them as they are.
void MainWidget::showPlayState()
{
    const int state = lastStatus.state;
    if (state == MpdStatePlay && previousState != MpdStatePlay)
        panel->showPlaying(true);
    else if (state != MpdStatePlay && previousState == MpdStatePlay)
        panel->showPlaying(false);

    if (state == MpdStateStop && previousState != MpdStateStop)
        panel->stopButton->setEnabled(false);
    else if (state != MpdStateStop && previousState == MpdStateStop)
        panel->stopButton->setEnabled(true);
}

void MainWidget::finishCommand()
{
    if (!checkError())
        return;
    mpdDrainResponse(connection);
    checkError();
}

void MainWidget::prevSong()
{
    if (!connected)
        return;
    mpdSendPrevious(connection);
    finishCommand();
}

void MainWidget::nextSong()
{
    if (!connected)
        return;
    mpdSendNext(connection);
    finishCommand();
}

void MainWidget::stopPlayback()
{
    if (!connected)
        return;
    mpdSendStop(connection);
    finishCommand();
}

// Decides on the state read at the last tick instead of asking the server first.
void MainWidget::playPause()
{
    if (!connected)
        return;
    switch (lastStatus.state) {
    case MpdStatePlay:
        mpdSendPauseMode(connection, 1);
        break;
    case MpdStatePause:
        mpdSendPauseMode(connection, 0);
        break;
    case MpdStateStop:
        mpdSendPlay(connection);
        break;
    default:
        // Before the first status nothing is known, so nothing is sent.
        checkError();
        return;
    }
    finishCommand();
}

// The view lists the whole playlist in server order, so an entry's row is its position.
void MainWidget::switchToSong(QListWidgetItem *item)
{
    if (!connected)
        return;
    mpdSendPlayPos(connection, panel->playlistView->row(item));
    finishCommand();
}

void MainWidget::volumeUp()
{
    if (!connected)
        return;
    mpdSendVolumeText(connection, "+5");
    finishCommand();
}

void MainWidget::volumeDown()
{
    if (!connected)
        return;
    mpdSendVolumeText(connection, "-5");
    finishCommand();
}

// A server without a mixer refuses every volume command, and the volume slots then end the
// connection; so the keys send nothing to such a server and say why instead.
void MainWidget::stepVolumeByKey(int direction)
{
    if (!connected)
        return;
    if (lastStatus.volume < 0) {
        showTransientNotice(tr("This server has no volume control"));
        return;
    }
    dropTransientNotice();
    if (direction > 0)
        volumeUp();
    else
        volumeDown();
}
