/*
 * Turns menu picks, drags and direct calls into server commands on one song, held by its id so
 * that rows shifting in between do not redirect the edit. The id is noted when the menu opens or a
 * drag starts. When the edit is made, the song's present row is looked up, the target is worked
 * out and both go to send. A song that cannot be found ends in a notice and no request.
 */
#include "controller/queue/queueedits.h"

#include <QPointer>

#include "controller/session/refusaltext.h"
#include "protocol/mpd.h"
#include "views/playlistmenu.h"
#include "views/playlistreorder.h"

QueueEdits::QueueEdits(Requester *main, QueueRows *rows, QObject *parent)
    : QObject(parent), main(main), rows(rows)
{
}

void QueueEdits::attachMenu(PlaylistMenu *entryMenu)
{
    menu = entryMenu;
    menu->addQueueActions();
    connect(menu, &PlaylistMenu::opened, this, &QueueEdits::menuOpened);
    connect(menu, &PlaylistMenu::playRequested, this, &QueueEdits::menuPlay);
    connect(menu, &PlaylistMenu::playNextRequested, this, &QueueEdits::menuPlayNext);
    connect(menu, &PlaylistMenu::removeRequested, this, &QueueEdits::menuRemove);
    connect(menu, &PlaylistMenu::moveToTopRequested, this, &QueueEdits::menuMoveToTop);
    connect(menu, &PlaylistMenu::reorderRequested, this, &QueueEdits::menuReorder);
}

void QueueEdits::attachReorder(PlaylistReorder *mode)
{
    reorder = mode;
    connect(reorder, &PlaylistReorder::dragStarted, this, &QueueEdits::dragStarted);
    connect(reorder, &PlaylistReorder::moveRequested, this, &QueueEdits::moveRow);
}

void QueueEdits::setCurrentSong(int pos, int id)
{
    currentPos = pos;
    currentId = id;
}

void QueueEdits::reset()
{
    menuSongId = -1;
    menuOnUnread = false;
    dragSongId = -1;
    dragRow = -1;
    currentPos = -1;
    currentId = -1;
}

bool QueueEdits::byPosition() const
{
    // One missing id command switches every kind of edit to positions, not just its own.
    return !main->knows("playid") || !main->knows("deleteid") || !main->knows("moveid");
}

int QueueEdits::playNextTarget(int row) const
{
    // With no current song the target is the top, where a song in row 0 already is.
    if (currentId < 0)
        return row == 0 ? -1 : 0;
    // The position from the status serves only when the record has no row for the current id.
    int current = rows->rowOf(currentId);
    if (current < 0)
        current = currentPos;
    // With the current song in row 5, row 2 goes to 5 and row 8 goes to 6; both end up right after
    // it.
    if (row == current)
        return -1;
    // A song before the current one leaves a gap that the current song moves into.
    return row < current ? current : current + 1;
}

void QueueEdits::playSong(int id)
{
    act(Play, id, false);
}

void QueueEdits::playSongNext(int id)
{
    act(PlayNext, id, false);
}

void QueueEdits::removeSong(int id)
{
    act(Remove, id, false);
}

void QueueEdits::moveSongToTop(int id)
{
    act(MoveToTop, id, false);
}

void QueueEdits::moveRow(int from, int to)
{
    // The song the finger took, even when the rows have moved under it since.
    const int id = from == dragRow ? dragSongId : rows->idAt(from);
    // The drag is used up before any early return, so a later move from the same row number takes
    // its song from the record.
    dragSongId = -1;
    dragRow = -1;
    if (from == to || to < 0 || to >= rows->count())
        return;
    // A negative id selects the notice about a song not read yet.
    const int row = findSong(id, id < 0);
    if (row >= 0 && row != to)
        send(Move, id, row, to);
}

void QueueEdits::dragStarted(int row)
{
    dragRow = row;
    dragSongId = rows->idAt(row);
}

void QueueEdits::menuOpened(int row)
{
    menuSongId = rows->idAt(row);
    // Only a row inside the list counts as unread; a menu opened elsewhere leaves the flag off.
    menuOnUnread = menuSongId < 0 && row >= 0 && row < rows->count();
}

void QueueEdits::menuPlay()
{
    act(Play, menuSongId, menuOnUnread);
}

void QueueEdits::menuPlayNext()
{
    act(PlayNext, menuSongId, menuOnUnread);
}

void QueueEdits::menuRemove()
{
    act(Remove, menuSongId, menuOnUnread);
}

void QueueEdits::menuMoveToTop()
{
    act(MoveToTop, menuSongId, menuOnUnread);
}

void QueueEdits::menuReorder()
{
    if (reorder != nullptr)
        reorder->setActive(true);
}

void QueueEdits::act(Kind kind, int id, bool unread)
{
    const int row = findSong(id, unread);
    if (row < 0)
        return;
    // Play and Remove keep -1, since their commands take no target.
    int to = -1;
    if (kind == MoveToTop) {
        to = 0;
    } else if (kind == PlayNext) {
        to = playNextTarget(row);
        // The current song itself: it is where it would go.
        if (to < 0)
            return;
    }
    send(kind, id, row, to);
}

int QueueEdits::findSong(int id, bool unread)
{
    const int row = id >= 0 ? rows->rowOf(id) : -1;
    if (row >= 0)
        return row;
    if (unread)
        emit notice(tr("That song has not been read from the server yet; nothing was changed"));
    else
        emit notice(tr("That song is no longer in the playlist; nothing was changed"));
    return -1;
}

void QueueEdits::send(Kind kind, int id, int row, int to)
{
    // While the connection is not ready the edit is dropped without a notice.
    if (!main->isReady())
        return;
    // Chosen once and captured by both lambdas, so the answer is judged by the form that was
    // really sent.
    const bool positions = byPosition();
    // PlayNext, MoveToTop and Move share the last two branches and differ only in `to`.
    Requester::Sender sender = [kind, id, row, to, positions](MpdConnection *conn) {
        if (kind == Play && positions)
            mpdSendPlayPos(conn, row);
        else if (kind == Play)
            mpdSendPlayId(conn, id);
        else if (kind == Remove && positions)
            mpdSendDelete(conn, row);
        else if (kind == Remove)
            mpdSendDeleteId(conn, id);
        else if (positions)
            mpdSendMove(conn, row, to);
        else
            mpdSendMoveId(conn, id, to);
    };
    // The answer may come after this object is destroyed; the guarded pointer is null then.
    QPointer<QueueEdits> self(this);
    main->request(
        std::move(sender), [](const MpdItem &) {},
        [self, kind, id, to, positions](const RequestResult &result) {
            if (!self)
                return;
            if (result.ok()) {
                emit self->edited();
            } else if (result.unknownCommand() && !positions) {
                // An old server: the edit goes by the position the song has now, and the
                // record keeps the edits of the connection by position.
                emit self->notice(tr("The server does not know songs by id, so "
                                     "edits go by position"));
                // The rows may have changed while the answer was awaited, so the row captured
                // earlier is not reused.
                const int row = self->rows->rowOf(id);
                if (row >= 0)
                    self->send(kind, id, row, to);
            } else if (result.refused()) {
                emit self->notice(
                    self->refusalWords
                        ? self->refusalWords(result)
                        : tr("The server refused the change: %1").arg(refusalText(result)));
            }
        });
}
