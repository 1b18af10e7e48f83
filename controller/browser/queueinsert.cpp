/*
 * Puts songs or a whole folder into the queue or a stored playlist, and starts playback where the
 * mode asks for it. Songs become addid lines packed into command lists, sent one after another; a
 * folder goes as a single add and is moved afterwards if it has to be. Lists for a stored playlist
 * are all sent at once and counted down as they are answered. The result handlers hold a QPointer,
 * since an answer can come after this object is gone. The outcome is told through inserted or
 * notice, and a lost link brings neither.
 */
#include "controller/browser/queueinsert.h"

#include <QPointer>
#include <memory>

#include "controller/browser/wirelines.h"
#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"

QueueInsert::QueueInsert(Requester *actions, std::function<int()> currentPosition, QObject *parent)
    : QObject(parent), actions(actions), currentPosition(std::move(currentPosition)),
      playlistAddKnown(
          "playlistadd", [this](bool on) { emit playlistAddAvailable(on); }, actions)
{
}

void QueueInsert::connectionChanged()
{
    playlistAddKnown.check();
}

// Packs lines into command lists in their given order, counting bytes before okList wraps them.
// Were the limit 100, three lines of 40 bytes would make one list of 80 and one of 40. A line
// longer than the limit is not split but gets a list to itself.
QList<QByteArray> QueueInsert::inLists(const QList<QByteArray> &lines)
{
    QList<QByteArray> lists;
    QByteArray list;
    for (const QByteArray &line : lines) {
        if (!list.isEmpty() && list.size() + line.size() > listByteLimit) {
            lists.append(okList(list));
            list.clear();
        }
        list += line;
    }
    if (!list.isEmpty())
        lists.append(okList(list));
    return lists;
}

void QueueInsert::insertSongs(const QList<QByteArray> &files, Mode mode, const QString &what)
{
    if (files.isEmpty())
        return;
    const int current = currentPosition();
    // -1 leaves the position out of addid, so the server appends. Otherwise the songs take rising
    // places after the current one: with the current song at 4, three files go to 5, 6 and 7 and
    // keep their order, where a fixed 5 would reverse them.
    const int first = mode == Add || current < 0 ? -1 : current + 1;
    QList<QByteArray> lines;
    lines.reserve(files.size());
    for (int at = 0; at < files.size(); at++) {
        QList<QByteArray> args{files.at(at)};
        if (first >= 0)
            args.append(QByteArray::number(first + at));
        const QByteArray line = commandLine("addid", args);
        // A server's path is never sent cut short: a song it could not name stays out.
        if (!line.isEmpty())
            lines.append(line);
    }
    if (lines.isEmpty())
        return;
    sendLists(inLists(lines), 0, mode, {}, what);
}

// Sends the list at `at` and goes on to the next only once the server has accepted it, handing on
// the ids gathered so far. `lists` must not be empty, which insertSongs sees to. A refusal stops
// the chain, and songs from lists already accepted stay in the queue.
void QueueInsert::sendLists(const QList<QByteArray> &lists, int at, Mode mode, QList<int> ids,
                            const QString &what)
{
    auto gathered = std::make_shared<QList<int>>(std::move(ids));
    QPointer<QueueInsert> self(this);
    actions->command(
        lists.at(at),
        [gathered](const MpdItem &item) {
            if (itemHasKey(item, "Id"))
                gathered->append(itemText(item).toInt());
        },
        [self, lists, at, mode, gathered, what](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (!result.ok()) {
                self->refused(what, result);
                return;
            }
            if (at + 1 < lists.size()) {
                self->sendLists(lists, at + 1, mode, *gathered, what);
                return;
            }
            // Playback waits until the last list is in. It goes by the first song's id rather than
            // its position, because an id stays with its song when the queue shifts.
            if (mode == PlayNow && !gathered->isEmpty()) {
                self->play(commandLine("playid", {QByteArray::number(gathered->first())}), what);
                return;
            }
            self->finished(mode, what);
        });
}

void QueueInsert::play(const QByteArray &line, const QString &what)
{
    QPointer<QueueInsert> self(this);
    actions->command(line, nullptr, [self, what](const RequestResult &result) {
        if (self == nullptr)
            return;
        if (result.ok())
            self->finished(PlayNow, what);
        else if (result.refused())
            emit self->notice(
                tr("The server refused to play %1: %2").arg(what, refusalText(result)));
    });
}

void QueueInsert::insertFolder(const QByteArray &path, Mode mode, const QString &what)
{
    const QByteArray add = commandLine("add", {path});
    if (add.isEmpty())
        return;
    // Read before anything is sent, so the target place is the one from the moment of the request,
    // not from when the answer arrives.
    const int current = currentPosition();
    QPointer<QueueInsert> self(this);
    if (mode == Add) {
        actions->command(add, nullptr, [self, what](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (result.ok())
                self->finished(Add, what);
            else
                self->refused(what, result);
        });
        return;
    }
    // The server adds a folder at the queue's end only; the queue's length before and after,
    // in the same list, tells which places its songs took, to be moved after the current one.
    auto lengths = std::make_shared<QList<int>>();
    actions->command(
        okList("status\n" + add + "status\n"),
        [lengths](const MpdItem &item) {
            if (itemHasKey(item, "playlistlength"))
                lengths->append(itemText(item).toInt());
        },
        [self, lengths, current, mode, what](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (!result.ok()) {
                self->refused(what, result);
                return;
            }
            // Without two lengths, the second larger, there is no range of new songs to move or
            // play, so the work ends here.
            if (lengths->size() != 2 || lengths->at(1) <= lengths->at(0)) {
                self->finished(mode, what);
                return;
            }
            self->moveFolder(lengths->at(0), lengths->at(1), current < 0 ? -1 : current + 1, mode,
                             what);
        });
}

// The new songs lie at `before` up to but not including `after`, and `to` is the place wanted for
// the first, or -1 to leave them. With lengths 10 and 14 and the current song at 4, this sends
// "move 10:14 5", and PlayNow adds "play 5". With the current song at 9, `to` is 10: the songs
// already follow it and no move is sent.
void QueueInsert::moveFolder(int before, int after, int to, Mode mode, const QString &what)
{
    QByteArray lines;
    if (to >= 0 && to < before)
        lines += commandLine("move", {QByteArray::number(before) + ':' + QByteArray::number(after),
                                      QByteArray::number(to)});
    // The place of the folder's first song once the move is done; play comes after move in the
    // same list, so it must name the new place.
    const int first = to >= 0 && to < before ? to : before;
    if (mode == PlayNow)
        lines += commandLine("play", {QByteArray::number(first)});
    if (lines.isEmpty()) {
        finished(mode, what);
        return;
    }
    QPointer<QueueInsert> self(this);
    actions->command(
        lines.count('\n') > 1 ? okList(lines) : lines, nullptr,
        [self, mode, what](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (result.ok())
                self->finished(mode, what);
            else if (result.refused())
                emit self->notice(
                    tr("The server refused to move %1: %2").arg(what, refusalText(result)));
        });
}

void QueueInsert::addToPlaylist(const QString &playlist, const QList<QByteArray> &files,
                                const QByteArray &folder, const QString &what)
{
    const QByteArray name = playlist.toUtf8();
    QList<QByteArray> lines;
    // With no files the folder's own path is the one thing added; when there are files, `folder`
    // is not used.
    for (const QByteArray &file : files.isEmpty() ? QList<QByteArray>{folder} : files) {
        const QByteArray line = commandLine("playlistadd", {name, file});
        if (!line.isEmpty())
            lines.append(line);
    }
    if (lines.isEmpty())
        return;
    const QList<QByteArray> lists = inLists(lines);
    // Shared by the answers of all the lists. With three lists it goes 3, 2, 1, 0 and inserted is
    // emitted once, at the third success. A failure sets it to 0, so later answers say nothing
    // more, though their lists have already been sent and may still be carried out.
    auto left = std::make_shared<int>((int)lists.size());
    QPointer<QueueInsert> self(this);
    for (const QByteArray &list : lists)
        actions->command(list, nullptr, [self, left, playlist, what](const RequestResult &result) {
            if (self == nullptr || *left <= 0)
                return;
            if (!result.ok()) {
                *left = 0;
                if (!result.refused())
                    return;
                emit self->notice(tr("The server refused to add %1 to the playlist %2: %3")
                                      .arg(what, playlist, refusalText(result)));
                // The record has heard an unknown command's refusal by now.
                self->playlistAddKnown.check();
                return;
            }
            if (--*left == 0)
                emit self->inserted(tr("Added %1 to the playlist %2").arg(what, playlist));
        });
}

void QueueInsert::finished(Mode mode, const QString &what)
{
    if (mode == PlayNow)
        emit inserted(tr("Playing %1").arg(what));
    else if (mode == PlayNext)
        emit inserted(tr("%1 plays next").arg(what));
    else
        emit inserted(tr("Added %1").arg(what));
}

void QueueInsert::refused(const QString &what, const RequestResult &result)
{
    // A lost link is the session's to tell.
    if (result.refused())
        emit notice(tr("The server refused to add %1: %2").arg(what, refusalText(result)));
}
