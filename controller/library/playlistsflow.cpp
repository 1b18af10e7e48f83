/*
 * Sends MPD commands for the server's stored playlists and turns the answers into signals that the
 * dialogs show. Each request is asynchronous: its answer callback holds a QPointer and does
 * nothing once the flow is gone. A refresh() reads the names, sorts them, replaces `list`, then
 * counts the songs, and a stamp from `readings` ties these steps together so that answers to an
 * older reading are dropped. Loading, deleting and saving share change(), while replacing the
 * queue takes two requests in a row. A refusal is told as a notice; a lost link is left to the
 * session, except where a dialog waits for a reading.
 */
#include "controller/library/playlistsflow.h"

#include <QCollator>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"
#include "views/playlistsdialog.h"
#include "views/playlistsongsdialog.h"

namespace
{

// Names in the order a person reads them: case aside, and "Mix 2" before "Mix 10". The
// collator's own numeric mode is not there on every system, so numbers are compared here.
class NameOrder
{
public:
    NameOrder() { collator.setCaseSensitivity(Qt::CaseInsensitive); }

    // compare() treats "mix" and "Mix", or "Mix 2" and "Mix 02", as equal. The plain comparison
    // then decides, so two different names get a fixed order whatever order the server sent them
    // in.
    bool operator()(const QString &a, const QString &b) const
    {
        const int order = compare(a, b);
        return order != 0 ? order < 0 : a < b;
    }

private:
    // The run of digits, or of other characters, that starts at `at`.
    static QStringView run(const QString &text, qsizetype at)
    {
        // `at` must lie inside the text, since the character there decides which kind of run it
        // is. The run is thus never empty, which lets compare() call front() on it and be sure to
        // move forward.
        const bool digits = text.at(at).isDigit();
        qsizetype end = at;
        while (end < text.size() && text.at(end).isDigit() == digits)
            end++;
        return QStringView(text).mid(at, end - at);
    }

    // Compares digit runs without converting them, so a number of any length cannot overflow. Both
    // views must hold digits only.
    static int compareNumbers(QStringView a, QStringView b)
    {
        // Leading zeros go, but the last digit stays, so "000" becomes "0" and not an empty view.
        while (a.size() > 1 && a.front() == QLatin1Char('0'))
            a = a.mid(1);
        while (b.size() > 1 && b.front() == QLatin1Char('0'))
            b = b.mid(1);
        // Without leading zeros the longer number is the larger: "2" against "10" is 1 digit
        // against 2, hence -1. With equal lengths, comparing the characters from the left gives
        // the order of the numbers.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }

    // Walks both names run by run and stops at the first pair that differs. For "Mix 2" and "Mix
    // 10" the runs "Mix " are equal, then "2" and "10" are compared as numbers and the result is
    // -1. A digit run against a run of other characters goes to the collator.
    int compare(const QString &a, const QString &b) const
    {
        qsizetype i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            const QStringView left = run(a, i);
            const QStringView right = run(b, j);
            const bool numbers = left.front().isDigit() && right.front().isDigit();
            const int order = numbers ? compareNumbers(left, right) : collator.compare(left, right);
            if (order != 0)
                return order;
            i += left.size();
            j += right.size();
        }
        // Here at least one name is used up. The one with text left comes later: "Mix " against
        // "Mix 2" gives 0 - 1 = -1, and two names that end together give 0.
        return (i < a.size()) - (j < b.size());
    }

    QCollator collator;
};

} // namespace

// The listing can travel on either connection, so its record is given both requesters; rename goes
// through `actions` alone. `reads` may be null.
PlaylistsFlow::PlaylistsFlow(Requester *actions, Requester *reads, QObject *parent)
    : QObject(parent), actions(actions), reads(reads), readings(actions),
      listKnown(
          "listplaylists", [this](bool on) { emit availabilityChanged(on); }, actions, reads),
      renameKnown(
          "rename", [this](bool on) { emit renameAvailabilityChanged(on); }, actions)
{
}

// The stamps are renewed before the two checks, so a refresh() begun by a listener of their
// signals would not be dropped as old. `list` is not cleared: the former names stay until a
// reading of the new connection succeeds.
void PlaylistsFlow::connectionChanged()
{
    readings.renew();
    renameKnown.check();
    listKnown.check();
}

// Asked anew for each request, so the choice follows the side connection as it comes and goes,
// even between two counts of the same reading.
Requester *PlaylistsFlow::readRequester() const
{
    if (reads != nullptr && reads->isReady())
        return reads;
    return actions;
}

void PlaylistsFlow::refresh()
{
    if (!listKnown.isOn()) {
        emit notice(tr("The server keeps no stored playlists"));
        return;
    }
    // Renewing drops whatever an earlier refresh() still waits for, its song counts included, so
    // two overlapping readings cannot mix their results in `list`.
    const AnswerEpoch::Stamp current = readings.renew();
    // Shared by the item callback that fills it and the result callback that uses it, since both
    // run after this method has returned.
    auto names = std::make_shared<QStringList>();
    QPointer<PlaylistsFlow> self(this);
    emit readingStarted();
    readRequester()->request(
        [](MpdConnection *conn) { mpdSendListPlaylists(conn); },
        [names](const MpdItem &item) {
            if (itemHasKey(item, "playlist"))
                names->append(itemText(item));
        },
        [self, names, current](const RequestResult &result) {
            if (self == nullptr || !self->readings.holds(current))
                return;
            // A name too long to read is left out; the others show.
            if (result.lineTooLong)
                emit self->notice(
                    tr("A stored playlist's name is too long to read; it is left out"));
            // A line that was too long is no failure here, as the names that did arrive are still
            // used. Any other failure leaves `list` as it was.
            if (!result.ok() && !result.lineTooLong) {
                if (!result.refused()) {
                    // The session tells the main window why; the dialog over it needs a word too.
                    emit self->readingFailed(tr("No connection to the server"));
                    return;
                }
                const QString text = tr("The server refused to list the stored playlists: %1")
                                         .arg(refusalText(result));
                // Told twice on purpose: readingFailed() becomes the dialog's status, notice()
                // reaches whoever shows messages.
                emit self->readingFailed(text);
                emit self->notice(text);
                // The record has heard an unknown command's refusal by now.
                self->listKnown.check();
                return;
            }
            // Sorted before `list` is filled, because countSongs() refers to playlists by their
            // row. Each starts with -1, the unknown count, and the names are shown at once without
            // waiting for the counts.
            NameOrder order;
            std::stable_sort(names->begin(), names->end(), order);
            self->list.clear();
            for (const QString &name : *names)
                self->list.append({name, -1});
            emit self->playlistsChanged();
            // With 50 playlists 50 further requests are sent; with 51 none, and all counts stay at
            // -1.
            if (self->list.size() <= countLimit)
                self->countSongs(current);
        });
}

// One listplaylist per playlist; the list is shown again once every count has come.
void PlaylistsFlow::countSongs(const AnswerEpoch::Stamp &current)
{
    // Counts the answers still to come. With three playlists of which one is refused, it goes 3,
    // 2, 1, 0 and playlistsChanged() is emitted once, with that one playlist still at -1.
    auto remaining = std::make_shared<int>((int)list.size());
    QPointer<PlaylistsFlow> self(this);
    for (int row = 0; row < list.size(); row++) {
        // The lambda keeps its own copy of the bytes, so the pointer given to the send function is
        // valid whenever the request is sent.
        const QByteArray name = list.at(row).name.toUtf8();
        auto songs = std::make_shared<int>(0);
        readRequester()->request(
            [name](MpdConnection *conn) { mpdSendListPlaylist(conn, name.constData()); },
            [songs](const MpdItem &item) {
                // A listed song is one "file" pair, so counting these pairs counts the songs.
                if (itemHasKey(item, "file"))
                    (*songs)++;
            },
            [self, current, row, songs, remaining](const RequestResult &result) {
                // This check also keeps `row` valid: `list` is replaced only by a refresh(), which
                // has renewed the stamp before. A dropped answer does not count down, so an
                // outdated batch never emits its signal.
                if (self == nullptr || !self->readings.holds(current))
                    return;
                // A playlist that cannot be listed keeps an unknown count.
                if (result.ok())
                    self->list[row].songs = *songs;
                // Counted down after a failure too, otherwise one unreadable playlist would hold
                // back the counts of all the others.
                if (--*remaining == 0)
                    emit self->playlistsChanged();
            });
    }
}

// No stamp is checked here: a change that the server made is reported even when a newer reading
// has begun. The refusal fills %1 and %2 in a single arg() call, so a playlist named "Best %2" is
// not itself taken for a place to fill in.
void PlaylistsFlow::change(std::function<void(MpdConnection *)> send, const QString &name,
                           const QString &doneText, const QString &refusedText, bool refreshAfter)
{
    QPointer<PlaylistsFlow> self(this);
    actions->request(
        std::move(send), nullptr,
        [self, name, doneText, refusedText, refreshAfter](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (result.ok()) {
                // The success is told before the list is read again, so its text does not wait for
                // the new reading.
                emit self->succeeded(doneText.arg(name));
                if (refreshAfter)
                    self->refresh();
            } else if (result.refused()) {
                // A lost link is the session's to tell.
                emit self->notice(refusedText.arg(name, refusalText(result)));
            }
        });
}

// The stored playlists stay the same when one is loaded, hence no refresh afterwards.
void PlaylistsFlow::load(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    change([bytes](MpdConnection *conn) { mpdSendLoad(conn, bytes.constData()); }, name,
           tr("Added the playlist %1 to the queue"),
           tr("The server refused to load the playlist %1: %2"), false);
}

// First of two steps: this one asks for the status, and replaceAfter() sends the changes once the
// queue's length is known. Nothing has been changed yet if the status fails.
void PlaylistsFlow::replaceQueue(const QString &name)
{
    // Emptying the queue first would lose it whenever the load then fails (a playlist that
    // another client deleted meanwhile). So the songs there now are counted, and removed
    // only after the load.
    auto songs = std::make_shared<int>(0);
    QPointer<PlaylistsFlow> self(this);
    actions->request([](MpdConnection *conn) { mpdSendStatus(conn); },
                     [songs](const MpdItem &item) {
                         // A missing, unreadable or negative length ends as 0, and replaceAfter()
                         // then removes nothing.
                         if (itemHasKey(item, "playlistlength"))
                             *songs = std::max(0, itemText(item).toInt());
                     },
                     [self, name, songs](const RequestResult &result) {
                         if (self == nullptr)
                             return;
                         if (result.ok())
                             self->replaceAfter(name, *songs);
                         else if (result.refused())
                             emit self->notice(tr("The server refused to load the playlist %1: %2")
                                                   .arg(name, refusalText(result)));
                     });
}

// The old songs are the first `songs` positions because load appends. With 12 songs in the queue,
// the new ones start at 12; deleting from 0 up to 12 moves them to 0, and play 0 starts the first
// of them.
void PlaylistsFlow::replaceAfter(const QString &name, int songs)
{
    const QByteArray bytes = name.toUtf8();
    // In one command list nothing after a refused load is tried: the queue is kept whole.
    // The playlist then plays from its first song, as one expects of a replaced queue; the
    // play comes last, so that its refusal (an empty playlist) can be told from the others.
    const int playAt = songs > 0 ? 2 : 1;
    QPointer<PlaylistsFlow> self(this);
    actions->request(
        [bytes, songs](MpdConnection *conn) {
            // The position of each command matters to the answer below, where `ackAt` counts from
            // 0: load 0, delete 1, play 2. For an empty queue the delete is left out and play
            // becomes 1, so `playAt` must change together with this list.
            mpdBeginCommandList(conn);
            mpdSendLoad(conn, bytes.constData());
            if (songs > 0)
                mpdSendDeleteRange(conn, 0, songs);
            mpdSendPlayPos(conn, 0);
            mpdEndCommandList(conn);
        },
        nullptr,
        [self, name, playAt](const RequestResult &result) {
            if (self == nullptr)
                return;
            // A refused play means that load and delete went through, so the queue has been
            // replaced and this counts as success.
            if (result.ok() || (result.refused() && result.ackAt == playAt)) {
                emit self->succeeded(tr("The queue now holds the playlist %1").arg(name));
            } else if (result.refused() && result.ackAt > 0) {
                // Past the load but not at the play leaves the delete as the refused command: the
                // queue now holds the old songs followed by the new ones.
                emit self->notice(
                    tr("The playlist %1 was added, but the server refused to remove the "
                       "earlier songs: %2")
                        .arg(name, refusalText(result)));
            } else if (result.refused()) {
                // The load itself was refused, so the queue is unchanged.
                emit self->notice(tr("The server refused to load the playlist %1: %2")
                                      .arg(name, refusalText(result)));
            }
        });
}

// The list is read again after success, so the deleted name disappears with that reading and not
// before.
void PlaylistsFlow::remove(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    change([bytes](MpdConnection *conn) { mpdSendRm(conn, bytes.constData()); }, name,
           tr("Deleted the playlist %1"), tr("The server refused to delete the playlist %1: %2"),
           true);
}

// With `replace` the name must exist on the server, since a refused rm ends the command list
// before the save. Without it the save is sent alone, and a server that does not store over an
// existing playlist refuses it.
void PlaylistsFlow::save(const QString &name, bool replace)
{
    const QByteArray bytes = name.toUtf8();
    // In one command list the save is not tried when the delete was refused, and the old
    // playlist is then kept.
    change(
        [bytes, replace](MpdConnection *conn) {
            if (replace) {
                mpdBeginCommandList(conn);
                mpdSendRm(conn, bytes.constData());
            }
            mpdSendSave(conn, bytes.constData());
            if (replace)
                mpdEndCommandList(conn);
        },
        name, tr("Saved the queue as %1"), tr("The server refused to save the playlist %1: %2"),
        true);
}

// Uses no stamp, so several readings may run side by side. The answers carry the playlist's name
// instead, and the receiver compares it, as bindSongs() does.
void PlaylistsFlow::readSongs(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    auto songs = std::make_shared<QList<PlaylistSongRow>>();
    QPointer<PlaylistsFlow> self(this);
    readRequester()->request(
        [bytes](MpdConnection *conn) { mpdSendListPlaylistInfo(conn, bytes.constData()); },
        [songs](const MpdItem &item) {
            // A "file" pair opens a new song and the pairs after it belong to that song. From
            // "rock/live/song.mp3" the name shown is "song.mp3".
            if (itemHasKey(item, "file")) {
                // Until its title comes, a song shows its file's name.
                songs->append({itemText(item).section(QLatin1Char('/'), -1), QString(), -1});
                return;
            }
            // Pairs that come before the first "file" have no song to go to, and last() on an
            // empty list is not allowed.
            if (songs->isEmpty())
                return;
            // The first artist is kept. The length prefers "duration", rounded to whole seconds
            // (215.6 gives 216), over "Time" in whichever order they come: duration overwrites,
            // while Time fills in only an unknown length.
            PlaylistSongRow &song = songs->last();
            if (itemHasKey(item, "Title"))
                song.title = itemText(item);
            else if (itemHasKey(item, "Artist") && song.artist.isEmpty())
                song.artist = itemText(item);
            else if (itemHasKey(item, "duration"))
                song.seconds = (long long)(itemText(item).toDouble() + 0.5);
            else if (itemHasKey(item, "Time") && song.seconds < 0)
                song.seconds = itemText(item).toLongLong();
        },
        [self, name, songs](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (result.ok()) {
                emit self->songsRead(name, *songs);
                return;
            }
            const QString text = result.refused()
                                     ? tr("The server refused to list the playlist %1: %2")
                                           .arg(name, refusalText(result))
                                     : tr("No connection to the server");
            // The waiting dialog hears of both kinds of failure, but a notice is given only for a
            // refusal, as a lost link is the session's to tell.
            emit self->songsFailed(name, text);
            if (result.refused())
                emit self->notice(text);
        });
}

// The check is exact, case included, and also catches a new name equal to the old one. It knows
// the last reading only, so the server can still refuse a name that was taken since.
void PlaylistsFlow::rename(const QString &from, const QString &to)
{
    for (const StoredPlaylist &playlist : list)
        if (playlist.name == to) {
            emit notice(tr("A playlist named %1 exists already: choose another name").arg(to));
            return;
        }
    const QByteArray fromBytes = from.toUtf8();
    const QByteArray toBytes = to.toUtf8();
    QPointer<PlaylistsFlow> self(this);
    actions->request(
        [fromBytes, toBytes](MpdConnection *conn) {
            mpdSendRename(conn, fromBytes.constData(), toBytes.constData());
        },
        nullptr,
        [self, from, to](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (result.ok()) {
                // Emitted before succeeded(), so a dialog showing the playlist has taken the new
                // name by the time the text and the new list arrive.
                emit self->renamed(from, to);
                emit self->succeeded(tr("Renamed the playlist %1 to %2").arg(from, to));
                self->refresh();
                return;
            }
            if (!result.refused())
                return;
            // MPD's refusal of a taken name: the same sentence as when the list knew it.
            if (result.ackCode == 56)
                emit self->notice(
                    tr("A playlist named %1 exists already: choose another name").arg(to));
            else
                emit self->notice(tr("The server refused to rename the playlist %1: %2")
                                      .arg(from, refusalText(result)));
            // Checked after any refusal: if the server does not know rename, this is where the
            // button gets hidden.
            self->renameKnown.check();
        });
}

// Signals go to every bound dialog, so answers about songs and names are filtered by the playlist
// the dialog shows now. An answer for one it has left is ignored. This starts no reading:
// readSongs() has to be called separately.
void PlaylistsFlow::bindSongs(PlaylistSongsDialog *dialog)
{
    connect(dialog, &PlaylistSongsDialog::addRequested, this, &PlaylistsFlow::load);
    connect(dialog, &PlaylistSongsDialog::replaceRequested, this, &PlaylistsFlow::replaceQueue);
    connect(dialog, &PlaylistSongsDialog::renameRequested, this, &PlaylistsFlow::rename);
    connect(this, &PlaylistsFlow::songsRead, dialog,
            [dialog](const QString &name, const QList<PlaylistSongRow> &songs) {
                if (dialog->playlist() == name)
                    dialog->setSongs(songs);
            });
    connect(this, &PlaylistsFlow::songsFailed, dialog,
            [dialog](const QString &name, const QString &text) {
                if (dialog->playlist() == name)
                    dialog->setStatus(text);
            });
    // The dialog must follow the new name, or the filters above would ignore later answers about
    // the playlist.
    connect(this, &PlaylistsFlow::renamed, dialog,
            [dialog](const QString &from, const QString &to) {
                if (dialog->playlist() == from)
                    dialog->rename(to);
            });
    // These texts are not filtered, so the dialog also shows the outcome of actions on other
    // playlists.
    connect(this, &PlaylistsFlow::succeeded, dialog, &PlaylistSongsDialog::setStatus);
    connect(this, &PlaylistsFlow::notice, dialog, &PlaylistSongsDialog::setStatus);
    connect(this, &PlaylistsFlow::renameAvailabilityChanged, dialog->renameButton,
            &QWidget::setVisible);
    // The signal above tells of changes only, so the state at the time of binding is set here.
    dialog->renameButton->setVisible(renameKnown.isOn());
}

// Binding asks the server for nothing; the dialog is filled at the next playlistsChanged().
void PlaylistsFlow::bind(PlaylistsDialog *dialog)
{
    connect(dialog, &PlaylistsDialog::loadRequested, this, &PlaylistsFlow::load);
    connect(dialog, &PlaylistsDialog::replaceRequested, this, &PlaylistsFlow::replaceQueue);
    connect(dialog, &PlaylistsDialog::deleteRequested, this, &PlaylistsFlow::remove);
    connect(dialog, &PlaylistsDialog::saveRequested, this, &PlaylistsFlow::save);
    // Told only while the dialog is empty; a later reading leaves the names on show without this
    // message.
    connect(this, &PlaylistsFlow::readingStarted, dialog, [dialog] {
        if (dialog->names().isEmpty())
            dialog->setStatus(tr("Reading the stored playlists…"));
    });
    // Runs up to twice for one reading, first with unknown counts and then with the counted ones,
    // so the rows are built anew from `list` each time.
    connect(this, &PlaylistsFlow::playlistsChanged, dialog, [this, dialog] {
        QList<PlaylistRow> rows;
        for (const StoredPlaylist &playlist : list)
            rows.append({playlist.name, playlist.songs});
        dialog->setPlaylists(rows);
    });
    connect(this, &PlaylistsFlow::readingFailed, dialog, &PlaylistsDialog::setStatus);
    connect(this, &PlaylistsFlow::succeeded, dialog, &PlaylistsDialog::showInfo);
    connect(this, &PlaylistsFlow::notice, dialog, &PlaylistsDialog::showInfo);
}
