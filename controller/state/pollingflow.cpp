#include "controller/state/pollingflow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <vector>

#include "controller/queue/playlistqueue.h"
#include "controller/session/diagnostics.h"
#include "controller/session/session.h"
#include "controller/state/answers.h"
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

// An entry shows the title, or the path of a song without one.
QString entryText(const MpdSong *song)
{
    const char *text = song->title != nullptr ? song->title : song->file;
    return QString::fromUtf8(text).simplified();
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

PollingFlow::PollingFlow(Session *session, GeneralUI *panel, ProgressSeeker *seeker,
                         QObject *parent)
    : QObject(parent), session(session), panel(panel), seeker(seeker)
{
    connect(&timer, &QTimer::timeout, this, &PollingFlow::tick);
    currentEntryIcon = loadIcon("media-playlist-current");
    otherEntryIcon = loadIcon("media-playlist-none");
}

PollingFlow::~PollingFlow()
{
    mpdReleaseSong(current);
}

void PollingFlow::start()
{
    forgetVersion = true;
    tick();
    if (timed)
        timer.start(intervalMs);
}

void PollingFlow::setTimed(bool on)
{
    timed = on;
    if (!on)
        timer.stop();
    else if (session->isReady() && !timer.isActive())
        timer.start(intervalMs);
}

void PollingFlow::showRead(const MpdStatus &status, const MpdSong *song)
{
    lastStatus = status;
    if (song != nullptr)
        showSong(song);
    mpdReleaseSong(current);
    current = song != nullptr ? mpdCopySong(song) : nullptr;
    showProgress();
    showPlayState();
    previousState = lastStatus.state;
    emit statusShown();
}

bool PollingFlow::survived(const RequestResult &result, const QByteArray &unreadable)
{
    if (result.refused()) {
        session->fail(result);
        return false;
    }
    if (!result.ok())
        return false;
    if (unreadable.isEmpty())
        return true;
    RequestResult failure = result;
    failure.error = MpdErrGeneral;
    failure.text = unreadable;
    session->fail(failure);
    return false;
}

void PollingFlow::tick()
{
    // A tick after a disconnect ends the polling.
    if (!session->isReady()) {
        timer.stop();
        return;
    }
    if (ticking)
        return;
    ticking = true;
    auto answer = std::make_shared<StatusAnswer>();
    session->main()->request(
        mpdSendStatus, [answer](const MpdItem &item) { answer->add(item); },
        [this, answer](const RequestResult &result) { statusRead(*answer, result); });
}

void PollingFlow::endTick()
{
    ticking = false;
    emit tickEnded();
}

void PollingFlow::statusRead(const StatusAnswer &answer, const RequestResult &result)
{
    // At a line without a colon the blocking read of the status stops, and what follows,
    // the answer's end included, stays unread: the status holds what came before it, and the
    // next command is refused (and the connection ends with the report).
    const bool unread = answer.leftUnread();
    if (unread)
        session->main()->leaveUnread();
    const RequestResult read = unread && result.refused() ? RequestResult() : result;
    if (!survived(read, read.ok() ? answer.finish() : QByteArray())) {
        endTick();
        return;
    }
    lastStatus = answer.status();

    auto reply = std::make_shared<SongReply>();
    session->main()->request(
        mpdSendCurrentSong, [reply](const MpdItem &item) { reply->entries.add(item); },
        [this, reply](const RequestResult &result) {
            const QByteArray error = result.ok() ? reply->entries.finish() : QByteArray();
            MpdEntity *entity = reply->first;
            reply->first = nullptr;
            songRead(entity, error, result);
        });
}

void PollingFlow::songRead(MpdEntity *entity, const QByteArray &error, const RequestResult &result)
{
    if (!survived(result, error)) {
        mpdReleaseEntity(entity);
        endTick();
        return;
    }
    // Without a current song the status still names position 0, yet no entry is playing.
    const bool songIsCurrent = entity != nullptr && entity->kind == MpdEntitySong;
    moveCurrentMark(songIsCurrent ? lastStatus.song : -1);
    if (songIsCurrent)
        showSong(entity->song);
    mpdReleaseSong(current);
    current = songIsCurrent ? mpdCopySong(entity->song) : nullptr;
    mpdReleaseEntity(entity);

    showProgress();
    showPlayState();
    previousState = lastStatus.state;

    // Above its threshold the queue keeps the view with windowed reads on the side
    // connection; the whole read below then stays off the main one.
    const bool windowed = queue != nullptr &&
                          queue->followStatus(lastStatus.playlistLength, lastStatus.playlistVersion,
                                              songIsCurrent ? lastStatus.song : -1,
                                              songIsCurrent ? lastStatus.songId : -1);
    if (windowed)
        knownPlaylistVersion = lastStatus.playlistVersion;
    const bool rebuilding = !windowed && lastStatus.playlistVersion != knownPlaylistVersion;
    if (rebuilding) {
        rebuild([this] { endTick(); });
        knownPlaylistVersion = lastStatus.playlistVersion;
    }
    // The first tick after a connect builds the view again at the next one.
    if (forgetVersion) {
        forgetVersion = false;
        knownPlaylistVersion = 0;
    }
    emit statusShown();
    if (!rebuilding)
        endTick();
}

void PollingFlow::updatePlaylist()
{
    rebuild([] {});
}

// Entries of a rebuild not yet in the view. The view lays itself out again over all its rows
// at each turn of the event loop after rows were added, so they go in in large batches rather
// than at every slice of the answer: how often the view is laid out then depends on the
// playlist's length alone, not on how the bytes arrive.
struct PendingEntries {
    static const size_t batchRows = 4096;
    ~PendingEntries() { qDeleteAll(items); }
    void flushInto(QListWidget *view)
    {
        for (QListWidgetItem *item : items)
            view->addItem(item);
        items.clear();
    }
    std::vector<QListWidgetItem *> items;
};

void PollingFlow::rebuild(const std::function<void()> &after)
{
    if (!session->isReady())
        return;
    QListWidget *view = panel->playlistView;
    auto pending = std::make_shared<PendingEntries>();
    auto entries = std::make_shared<EntityAnswer>([this, view, pending](MpdEntity *entity) {
        if (entity->kind == MpdEntitySong) {
            const MpdSong *song = entity->song;
            if (queue != nullptr)
                queue->addWholeReadSong(song);
            const QIcon &icon = song->pos == markedRow ? currentEntryIcon : otherEntryIcon;
            pending->items.push_back(new QListWidgetItem(icon, entryText(song)));
            if (pending->items.size() >= PendingEntries::batchRows)
                pending->flushInto(view);
        } else {
            Diagnostics::wrongType();
        }
        mpdReleaseEntity(entity);
    });
    session->main()->request(
        [this, view](MpdConnection *conn) {
            // No repaint and no layout per entry while tens of thousands of them come.
            view->setUpdatesEnabled(false);
            view->clear();
            if (queue != nullptr)
                queue->beginWholeRead();
            mpdSendPlaylistInfo(conn, -1);
        },
        [entries](const MpdItem &item) { entries->add(item); },
        [this, view, entries, pending, after](const RequestResult &result) {
            const QByteArray error = result.ok() ? entries->finish() : QByteArray();
            if (result.ok())
                pending->flushInto(view);
            else
                entries->drop();
            view->setUpdatesEnabled(true);
            // A read that failed part-way ends the connection instead of leaving a shortened
            // list behind.
            if (survived(result, error)) {
                if (queue != nullptr)
                    queue->endWholeRead(lastStatus.playlistVersion);
                if (QListWidgetItem *item = view->item(markedRow))
                    view->scrollToItem(item, QAbstractItemView::EnsureVisible);
            }
            after();
        });
}

// Moves the current-entry icon by changing two items, so the view is never rebuilt for it.
void PollingFlow::moveCurrentMark(int row)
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

void PollingFlow::showSong(const MpdSong *song)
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

bool PollingFlow::canSeek() const
{
    const int state = lastStatus.state;
    return (state == MpdStatePlay || state == MpdStatePause) && lastStatus.timeTotal > 0;
}

void PollingFlow::showProgress()
{
    showProgressAt(lastStatus.timeElapsed);
}

void PollingFlow::showElapsed(int seconds)
{
    showProgressAt(seconds);
}

void PollingFlow::showProgressAt(int elapsed)
{
    // Only a song that is playing or paused and has a length has a point to seek to and a
    // fraction to show; a stream has neither.
    const bool hasPosition = canSeek();
    seeker->setSeekable(hasPosition);
    // While a finger is on the bar the bar follows the finger, not the server.
    if (seeker->isDragging())
        return;
    showProgressText(elapsed);
    if (!hasPosition) {
        panel->progress->reset();
        return;
    }
    // elapsed * 512 overflows 32 bits after about 49 days of play, so it is taken in 64.
    long long value = (long long)elapsed * 512 / lastStatus.timeTotal;
    // A server's clock may run past the song's end; the bar then shows full, where a value
    // outside its range would leave it at the last tick's.
    value =
        qBound((long long)panel->progress->minimum(), value, (long long)panel->progress->maximum());
    panel->progress->setValue((int)value);
}

// The text on the bar: the time while a song is playing or paused, "Stopped" while stopped.
// A bar with a value shows its format; a reset one shows the seeker's idle text.
void PollingFlow::showProgressText(int elapsed)
{
    QString text;
    const int state = lastStatus.state;
    if (state == MpdStatePlay || state == MpdStatePause)
        text = timeText(elapsed, lastStatus.timeTotal);
    else if (state == MpdStateStop)
        text = panelText(QT_TRANSLATE_NOOP("MainWidget", "Stopped"));
    panel->progress->setFormat(text);
    seeker->setIdleText(text);
}

void PollingFlow::showSeekTarget(double fraction)
{
    const int total = lastStatus.timeTotal;
    panel->progress->setFormat(timeText(qRound(fraction * total), total));
}

void PollingFlow::clearDisplay()
{
    mpdReleaseSong(current);
    current = nullptr;
    seeker->setSeekable(false);
    seeker->setIdleText(QString());
}

// The play icon and the stop button change only when the state does, so a tick with the same
// state leaves them as they are.
void PollingFlow::showPlayState()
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
