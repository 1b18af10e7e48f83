/*
 * Runs a find down one of two paths that meet at the end: `found` holds the matches in queue order
 * and matchesChanged is emitted, or failed carries the reason. The server path hands over to the
 * windowed one when its command turns out to be unknown. Both carry the stamp that find took from
 * `finds`, and an answer whose stamp no longer holds is dropped before it touches `found`, so a
 * slow answer cannot overwrite a newer find.
 */
#include "controller/browser/queuefind.h"

#include <QPointer>
#include <algorithm>
#include <memory>

#include "controller/browser/wirelines.h"
#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"

QueueFind::QueueFind(Requester *reads, QObject *parent)
    : QObject(parent), reads(reads), finds(reads)
{
}

void QueueFind::connectionChanged()
{
    finds.renew();
    found.clear();
}

bool QueueFind::serverSearches() const
{
    return reads->knows("playlistsearch");
}

void QueueFind::find(const QString &text)
{
    const QString words = text.simplified();
    if (words.isEmpty())
        return;
    // Renewed before either path starts, so an earlier find still waiting for its answer, or
    // partway through its windows, ends there.
    const AnswerEpoch::Stamp asked = finds.renew();
    if (serverSearches())
        searchOnServer(words, asked);
    else
        readWindow(words.toCaseFolded().split(QLatin1Char(' ')), 0, asked);
}

void QueueFind::searchOnServer(const QString &words, const AnswerEpoch::Stamp &asked)
{
    const QByteArray line = commandLine("playlistsearch any", {words.toUtf8()});
    if (line.isEmpty())
        return;
    auto songs = std::make_shared<SongItems>();
    QPointer<QueueFind> self(this);
    reads->command(
        line, [songs](const MpdItem &item) { songs->take(item); },
        [self, songs, words, asked](const RequestResult &result) {
            if (self == nullptr || !self->finds.holds(asked))
                return;
            if (result.unknownCommand()) {
                // Mopidy keeps no such search: the queue is read and matched here, and the
                // record keeps the refusal for the next finds of the connection.
                self->readWindow(words.toCaseFolded().split(QLatin1Char(' ')), 0, asked);
                return;
            }
            // On a failure `found` is left as it was, so matches() still gives the list of the
            // find before.
            if (!result.ok()) {
                emit self->failed(result.refused() ? tr("The server refused to search the "
                                                        "queue: %1")
                                                         .arg(refusalText(result))
                                                   : tr("No connection to the server"));
                return;
            }
            self->found = songs->songs.mid(0, matchLimit);
            std::stable_sort(
                self->found.begin(), self->found.end(),
                [](const BrowserSong &a, const BrowserSong &b) { return a.pos < b.pos; });
            emit self->matchesChanged();
        });
}

bool QueueFind::matchesAll(const BrowserSong &song, const QStringList &words)
{
    // The fields are joined by line breaks, and the words come from simplified text split at
    // spaces, so no word can match across the end of one field and the start of the next. Words
    // must come in case-folded, as the text is folded here.
    const QString text =
        (QString::fromUtf8(song.file) + '\n' + song.title + '\n' + song.artist + '\n' + song.album)
            .toCaseFolded();
    for (const QString &word : words)
        if (!text.contains(word))
            return false;
    return true;
}

// Reads one window and calls itself from the answer for the next, with the same stamp throughout.
// A queue of 1200 songs is asked for as 0:500, 500:1000 and 1000:1500; the last brings 200 songs,
// fewer than windowSize, which ends the reading.
void QueueFind::readWindow(const QStringList &words, int start, const AnswerEpoch::Stamp &asked)
{
    if (start == 0)
        found.clear();
    const QByteArray range =
        QByteArray::number(start) + ':' + QByteArray::number(start + windowSize);
    auto songs = std::make_shared<SongItems>();
    QPointer<QueueFind> self(this);
    reads->command(
        commandLine("playlistinfo", {range}), [songs](const MpdItem &item) { songs->take(item); },
        [self, songs, words, start, asked](const RequestResult &result) {
            if (self == nullptr || !self->finds.holds(asked))
                return;
            // Past the queue's end the server refuses the range: the queue has been read.
            if (result.ok()) {
                for (const BrowserSong &song : songs->songs)
                    if (self->found.size() < matchLimit && matchesAll(song, words))
                        self->found.append(song);
                // A full window may have more behind it. With exactly 500 songs a second window is
                // asked for, and whether it comes back empty or refused, the find ends with
                // matchesChanged.
                if (songs->songs.size() == windowSize && self->found.size() < matchLimit) {
                    self->readWindow(words, start + windowSize, asked);
                    return;
                }
            } else if (!result.refused() || start == 0) {
                emit self->failed(result.refused() ? tr("The server refused to search the "
                                                        "queue: %1")
                                                         .arg(refusalText(result))
                                                   : tr("No connection to the server"));
                return;
            }
            emit self->matchesChanged();
        });
}
