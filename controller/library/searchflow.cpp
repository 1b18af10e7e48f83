/*
 * Searches the server's songs, keeps the last successful result, and adds songs from it to the
 * queue. One search runs at a time; the newest words typed meanwhile wait in `waitingWords` and
 * are sent when the answer comes. The result is held twice: `shown` has the rows with their tags
 * up to a limit, `files` the paths of all songs found for addAll(). Rows given to add(), playNow()
 * and playNext() are indexes into `shown`. The last two go through addWithId(), which follows the
 * new song by its id to move or play it.
 */
#include "controller/library/searchflow.h"

#include "controller/library/addinlists.h"

#include <QPointer>
#include <memory>

#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"
#include "views/searchdialog.h"

namespace
{

// A search's answer as it arrives: the songs in order, their paths, and the count.
struct Found {
    // Never longer than SearchFlow::shownLimit.
    QList<FoundSong> shown;
    // Paths of all songs found, also those past the limit, kept as the server's bytes because they
    // are sent back to it.
    QList<QByteArray> files;
    int total = 0;
    // Set while the pairs being read belong to a song (not a directory or a playlist).
    bool inSong = false;
};

// The pairs arrive as a flat stream, so `inSong` remembers whether a tag belongs to the last shown
// song. With five songs more than the limit, `files` and `total` grow by those five, but their
// tags are skipped.
void takeItem(Found &found, const MpdItem &item)
{
    if (item.kind != MpdItemPair)
        return;
    if (itemHasKey(item, "file")) {
        found.total++;
        found.files.append(itemBytes(item));
        found.inSong = found.shown.size() < SearchFlow::shownLimit;
        if (found.inSong)
            found.shown.append({itemBytes(item), QString(), QString(), QString()});
        return;
    }
    // Ends the song before it, so that the pairs of a directory or playlist do not fill in that
    // song's missing tags.
    if (itemHasKey(item, "directory") || itemHasKey(item, "playlist")) {
        found.inSong = false;
        return;
    }
    if (!found.inSong)
        return;
    // `inSong` is set only together with an append, so there is a last song here.
    FoundSong &song = found.shown.last();
    // A tag given twice (two artists) shows its first value.
    if (itemHasKey(item, "Title") && song.title.isEmpty())
        song.title = itemText(item);
    else if (itemHasKey(item, "Artist") && song.artist.isEmpty())
        song.artist = itemText(item);
    else if (itemHasKey(item, "Album") && song.album.isEmpty())
        song.album = itemText(item);
}

// The error number of MPD's refusal of a bad argument, which a server without addid's
// position gives for it.
const int ackBadArgument = 2;

} // namespace

// A search can go out on either connection, so its record is given both requesters.
SearchFlow::SearchFlow(Requester *actions, Requester *reads, QObject *parent)
    : QObject(parent), actions(actions), reads(reads), answers(actions),
      searchKnown(
          "search", [this](bool on) { emit availabilityChanged(on); }, actions, reads)
{
}

// The count of songs queued by playNext() holds for one current position. Once that changes, the
// next such song again goes directly after the current one; the same position told twice keeps the
// count.
void SearchFlow::setCurrentPosition(int pos)
{
    if (pos != currentPos)
        queuedNext = 0;
    currentPos = pos;
}

// Renewing the stamp makes a running search's answer return before searchDone(), so `searching`
// must be reset here, or later searches would wait forever. The server may also be another one
// now, so whether addid takes a position is found out again. The last result stays.
void SearchFlow::connectionChanged()
{
    answers.renew();
    searching = false;
    waitingWords.clear();
    addIdTakesNoPosition = false;
    queuedNext = 0;
    searchKnown.check();
}

Requester *SearchFlow::readRequester() const
{
    if (reads != nullptr && reads->isReady())
        return reads;
    return actions;
}

// Blank text does nothing and leaves the last result in place. Typing "a", "ab", "abc" during a
// slow answer sends "a" and then "abc": each new text replaces the waiting one.
void SearchFlow::search(const QString &text)
{
    const QString words = text.trimmed();
    if (words.isEmpty())
        return;
    if (!searchKnown.isOn()) {
        emit notice(tr("The server cannot search"));
        return;
    }
    // One search at a time: typing on while the server answers asks once more at the end.
    if (searching) {
        waitingWords = words;
        return;
    }
    startSearch(words);
}

// Must be called only while no search runs. The stamp is read, not renewed, because a new
// connection is the one thing that makes a search's answer outdated.
void SearchFlow::startSearch(const QString &words)
{
    searching = true;
    waitingWords.clear();
    auto found = std::make_shared<Found>();
    const QByteArray bytes = words.toUtf8();
    QPointer<SearchFlow> self(this);
    const AnswerEpoch::Stamp asked = answers.stamp();
    readRequester()->request(
        [bytes](MpdConnection *conn) { mpdSendSearchAny(conn, bytes.constData()); },
        [found](const MpdItem &item) { takeItem(*found, item); },
        [self, found, words, asked](const RequestResult &result) {
            // An outdated answer must not reach searchDone() either: it would clear `searching`
            // while a search on the new connection may be running.
            if (self == nullptr || !self->answers.holds(asked))
                return;
            // Replaced only on success, so after a failed search the rows on show still match
            // `shown`.
            if (result.ok()) {
                self->shown = std::move(found->shown);
                self->files = std::move(found->files);
                self->total = found->total;
                emit self->resultsChanged();
            }
            self->searchDone(words, result);
        });
}

// Ends a search and starts the waiting one, if there is one. After a lost link the waiting words
// are dropped; after a refusal they are still tried, unless the server does not know the command
// at all.
void SearchFlow::searchDone(const QString &words, const RequestResult &result)
{
    searching = false;
    if (!result.ok() && !result.refused()) {
        // The session tells the main window why; the dialog over it needs a word too.
        waitingWords.clear();
        emit searchFailed(tr("No connection to the server"));
        return;
    }
    if (result.refused()) {
        const QString text = tr("The server refused the search: %1").arg(refusalText(result));
        emit searchFailed(text);
        emit notice(text);
        // The record has heard an unknown command's refusal by now.
        searchKnown.check();
        if (!searchKnown.isOn()) {
            waitingWords.clear();
            return;
        }
    }
    // Words equal to those just answered are not asked again, as when a letter is typed and then
    // deleted during the search.
    const QString next = waitingWords;
    waitingWords.clear();
    if (!next.isEmpty() && next != words)
        startSearch(next);
}

// The row must be valid, which the callers check. A song without a title is named by its whole
// path.
QString SearchFlow::titleOf(int row) const
{
    const FoundSong &song = shown.at(row);
    if (!song.title.isEmpty())
        return song.title;
    return QString::fromUtf8(song.file);
}

// Called for any failed add; `what` comes with its quotes already.
void SearchFlow::refused(const QString &what, const RequestResult &result)
{
    // A lost link is the session's to tell.
    if (result.refused())
        emit notice(tr("The server refused to add %1: %2").arg(what, refusalText(result)));
}

void SearchFlow::add(int row)
{
    if (row < 0 || row >= shown.size())
        return;
    // Path and title are copied now, because a new search may replace `shown` before the answer
    // comes.
    const QByteArray file = shown.at(row).file;
    const QString title = titleOf(row);
    QPointer<SearchFlow> self(this);
    actions->request([file](MpdConnection *conn) { mpdSendAddQuiet(conn, file.constData()); },
                     nullptr,
                     [self, title](const RequestResult &result) {
                         if (self == nullptr)
                             return;
                         if (result.ok())
                             emit self->songAdded(title);
                         else
                             self->refused(QStringLiteral("\"%1\"").arg(title), result);
                     });
}

// Added at the end and then played by its id, so the rest of the queue keeps its order.
void SearchFlow::playNow(int row)
{
    if (row < 0 || row >= shown.size())
        return;
    addWithId(shown.at(row).file, titleOf(row), -1, -1, true);
}

void SearchFlow::playNext(int row)
{
    if (row < 0 || row >= shown.size())
        return;
    if (currentPos < 0) {
        // Nothing is current: the end of the queue is as next as any place.
        addWithId(shown.at(row).file, titleOf(row), -1, -1, false);
        return;
    }
    // With position 4 current, the first call gives 5 and the second 6, so the songs play in the
    // order they were chosen. The count goes up when asked, not when answered, so two quick calls
    // do not get the same place.
    const int pos = currentPos + 1 + queuedNext;
    queuedNext++;
    // Once a server is known to take no position, the place is passed as `moveTo`: the song is
    // added at the end and moved there.
    if (addIdTakesNoPosition)
        addWithId(shown.at(row).file, titleOf(row), -1, pos, false);
    else
        addWithId(shown.at(row).file, titleOf(row), pos, -1, false);
}

// A negative `pos` adds at the end, and a negative `moveTo` means no move. The steps are chained
// by the answers: addid gives the id, and move and play are sent after it.
void SearchFlow::addWithId(const QByteArray &file, const QString &title, int pos, int moveTo,
                           bool playIt)
{
    auto id = std::make_shared<int>(-1);
    QPointer<SearchFlow> self(this);
    const AnswerEpoch::Stamp asked = answers.stamp();
    Requester *requester = actions;
    actions->request(
        [file, pos](MpdConnection *conn) { mpdSendAddIdAt(conn, file.constData(), pos); },
        [id](const MpdItem &item) {
            if (itemHasKey(item, "Id"))
                *id = itemText(item).toInt();
        },
        [self, requester, file, pos, moveTo, playIt, id, title,
         asked](const RequestResult &result) {
            if (self == nullptr)
                return;
            // An old server takes addid without a position: add at the end, then move.
            if (result.refused() && result.ackCode == ackBadArgument && pos >= 0 &&
                self->answers.holds(asked)) {
                // The second try has no position, so it cannot come back here and repeat. If
                // position 6 is refused, the song is added at the end and then moved to 6. The
                // stamp check above keeps an old connection's answer from marking the new server.
                self->addIdTakesNoPosition = true;
                self->addWithId(file, title, -1, pos, playIt);
                return;
            }
            if (!result.ok()) {
                self->refused(QStringLiteral("\"%1\"").arg(title), result);
                return;
            }
            // Play now says so once the song plays; without its id it could only be added.
            if (!playIt || *id < 0)
                emit self->songAdded(title);
            // Without an id the song can be neither moved nor played; it stays at the end of the
            // queue.
            if (*id < 0)
                return;
            // Moving and playing go by id because positions may shift when the queue changes
            // between two requests.
            const int songId = *id;
            if (moveTo >= 0)
                requester->request(
                    [songId, moveTo](MpdConnection *conn) { mpdSendMoveId(conn, songId, moveTo); },
                    nullptr,
                    [self, title](const RequestResult &moved) {
                        if (self != nullptr && moved.refused())
                            emit self->notice(tr("The server refused to move \"%1\": %2")
                                                  .arg(title, refusalText(moved)));
                    });
            if (playIt)
                requester->request(
                    [songId](MpdConnection *conn) { mpdSendPlayId(conn, songId); }, nullptr,
                    [self, title](const RequestResult &played) {
                        if (self != nullptr && played.ok())
                            emit self->songPlaying(title);
                        else if (self != nullptr && played.refused())
                            emit self->notice(tr("The server refused to play \"%1\": %2")
                                                  .arg(title, refusalText(played)));
                    });
        });
}

// Adds all songs found, not just the rows shown.
void SearchFlow::addAll()
{
    if (files.isEmpty())
        return;
    QPointer<SearchFlow> self(this);
    addInLists(
        actions, files, [self](const RequestResult &result, const QList<QByteArray> &failed) {
            if (self == nullptr)
                return;
            if (result.ok()) {
                emit self->allAdded();
                return;
            }
            // `ackAt` names the refused song by its place in `failed`. Out of range, the first one
            // is named instead, and value() gives an empty name if the list is empty.
            const int at = result.ackAt >= 0 && result.ackAt < failed.size() ? result.ackAt : 0;
            self->refused(QStringLiteral("\"%1\"").arg(QString::fromUtf8(failed.value(at))),
                          result);
        });
}

void SearchFlow::bind(SearchDialog *dialog)
{
    connect(dialog, &SearchDialog::searchRequested, this, &SearchFlow::search);
    connect(dialog, &SearchDialog::addRequested, this, &SearchFlow::add);
    connect(dialog, &SearchDialog::playNowRequested, this, &SearchFlow::playNow);
    connect(dialog, &SearchDialog::playNextRequested, this, &SearchFlow::playNext);
    connect(dialog, &SearchDialog::addAllRequested, this, &SearchFlow::addAll);
    // Rows are passed in the order of `shown`, because the dialog's row numbers come back as
    // indexes into it. `total` may be larger than the number of rows.
    connect(this, &SearchFlow::resultsChanged, dialog, [this, dialog] {
        QList<SearchResultRow> rows;
        rows.reserve(shown.size());
        for (int row = 0; row < shown.size(); row++)
            rows.append({titleOf(row), shown.at(row).artist, shown.at(row).album});
        dialog->setResults(rows, total);
    });
    // A refused search arrives both here and as a notice; a lost link arrives only here.
    connect(this, &SearchFlow::searchFailed, dialog, &SearchDialog::setStatus);
    connect(this, &SearchFlow::notice, dialog, &SearchDialog::showInfo);
    connect(this, &SearchFlow::songAdded, dialog, &SearchDialog::showAdded);
    connect(this, &SearchFlow::songPlaying, dialog, &SearchDialog::showPlaying);
    connect(this, &SearchFlow::allAdded, dialog, &SearchDialog::showAllAdded);
}
