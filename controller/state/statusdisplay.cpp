#include "controller/state/statusdisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "controller/state/serverstate.h"
#include "views/durationtext.h"
#include "views/generalui.h"
#include "views/progressseeker.h"

namespace
{

// The panel's texts keep the translation context they have always had.
QString panelText(const char *text)
{
    return QCoreApplication::translate("MainWidget", text);
}

// A tag text as the label shows it: decoded as UTF-8, white space simplified, and with "<",
// ">" and "&" escaped, since the label renders markup and a tag from the server is only text
// (an image tag in a title would otherwise make the label load whatever local file it names).
// A double quote means nothing outside a tag, so it stays as the server sent it.
QString tagText(const char *text)
{
    return QString::fromUtf8(text).simplified().toHtmlEscaped().replace("&quot;", "\"");
}

// Elapsed and total time, or the elapsed time alone when the total is not known (a stream).
// Both take hours once either reaches one, so the two read alike.
QString timeText(int elapsed, int total)
{
    const bool withHours = qMax(elapsed, total) >= 3600;
    if (total <= 0)
        return clockText(elapsed, withHours);
    return clockText(elapsed, withHours) + " / " + clockText(total, withHours);
}

} // namespace

StatusDisplay::StatusDisplay(ServerState *state, GeneralUI *panel, ProgressSeeker *seeker,
                             QObject *parent)
    : QObject(parent), state(state), panel(panel), seeker(seeker)
{
    currentEntryIcon = loadIcon("media-playlist-current");
    otherEntryIcon = loadIcon("media-playlist-none");
    connect(state, &ServerState::statusChanged, this, &StatusDisplay::paint);
}

void StatusDisplay::paint()
{
    moveCurrentMark(state->currentPosition());
    // Without a current song the label keeps what it showed.
    if (const MpdSong *song = state->currentSong())
        showSong(song);
    showProgress();
    showPlayState();
}

// Moves the current-entry icon by changing two items, so the view is never rebuilt for it.
void StatusDisplay::moveCurrentMark(int row)
{
    if (row == marked)
        return;
    QListWidget *view = panel->playlistView;
    if (marked >= 0) {
        if (QListWidgetItem *item = view->item(marked))
            item->setIcon(otherEntryIcon);
    }
    if (QListWidgetItem *item = view->item(row)) {
        item->setIcon(currentEntryIcon);
        view->scrollToItem(item, QAbstractItemView::EnsureVisible);
    }
    marked = row;
}

void StatusDisplay::showSong(const MpdSong *song)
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

void StatusDisplay::showProgress()
{
    showElapsed(state->status().timeElapsed);
}

void StatusDisplay::showElapsed(int elapsed)
{
    // Only a song that is playing or paused and has a length has a point to seek to and a
    // fraction to show; a stream has neither.
    const bool hasPosition = state->canSeek();
    seeker->setSeekable(hasPosition);
    // While a finger is on the bar the bar follows the finger, not the server.
    if (seeker->isDragging())
        return;
    showProgressText(elapsed);
    if (!hasPosition) {
        panel->progress->reset();
        return;
    }
    const MpdStatus &status = state->status();
    // elapsed * 512 overflows 32 bits after about 49 days of play, so it is taken in 64.
    long long value = (long long)elapsed * 512 / status.timeTotal;
    // A server's clock may run past the song's end; the bar then shows full, where a value
    // outside its range would leave it at the last tick's.
    value =
        qBound((long long)panel->progress->minimum(), value, (long long)panel->progress->maximum());
    panel->progress->setValue((int)value);
}

// The text on the bar: the time while a song is playing or paused, "Stopped" while stopped.
// A bar with a value shows its format; a reset one shows the seeker's idle text.
void StatusDisplay::showProgressText(int elapsed)
{
    QString text;
    const MpdStatus &status = state->status();
    if (status.state == MpdStatePlay || status.state == MpdStatePause)
        text = timeText(elapsed, status.timeTotal);
    else if (status.state == MpdStateStop)
        text = panelText(QT_TRANSLATE_NOOP("MainWidget", "Stopped"));
    panel->progress->setFormat(text);
    seeker->setIdleText(text);
}

void StatusDisplay::showSeekTarget(double fraction)
{
    const int total = state->status().timeTotal;
    panel->progress->setFormat(timeText(qRound(fraction * total), total));
}

void StatusDisplay::clear()
{
    seeker->setSeekable(false);
    seeker->setIdleText(QString());
}

// The play icon and the stop button change only when the state does, so a tick with the same
// state leaves them as they are.
void StatusDisplay::showPlayState()
{
    const int now = state->status().state;
    const int before = state->previousPlayState();
    if (now == MpdStatePlay && before != MpdStatePlay)
        panel->showPlaying(true);
    else if (now != MpdStatePlay && before == MpdStatePlay)
        panel->showPlaying(false);

    if (now == MpdStateStop && before != MpdStateStop)
        panel->stopButton->setEnabled(false);
    else if (now != MpdStateStop && before == MpdStateStop)
        panel->stopButton->setEnabled(true);
}
