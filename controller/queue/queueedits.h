// Edits of the queue by song id: the entry menu's play, play next, remove and move to the
// top, and the reorder drag, each acting on the song the user pressed wherever it is now.
#ifndef KORVO_CONTROLLER_QUEUEEDITS_H
#define KORVO_CONTROLLER_QUEUEEDITS_H

#include <QObject>
#include <QString>

#include "controller/queue/queuerows.h"
#include "controller/session/requester.h"

class PlaylistMenu;
class PlaylistReorder;

class QueueEdits : public QObject
{
    Q_OBJECT
public:
    // Sends through `main`, the connection of the user's own commands, and finds songs in
    // `rows`; both outlive the flow.
    QueueEdits(Requester *main, QueueRows *rows, QObject *parent = nullptr);

    // Takes over the menu's play, remove and move-to-top entries, adds "Play next" and
    // "Reorder", and remembers the song each time the menu opens on an entry. "Reorder"
    // starts the reorder mode when one is attached.
    void attachMenu(PlaylistMenu *menu);
    // Sends the reorder mode's moves.
    void attachReorder(PlaylistReorder *reorder);

    // The current song from the status: its position and id, -1 for none.
    void setCurrentSong(int pos, int id);
    // Forgets the menu's song, the current song and what the server refused, for a new
    // connection.
    void reset();
    // How a refusal reads in the notice; the window gives its own form, the one its other
    // commands' refusals take.
    void setRefusalWords(std::function<QString(const RequestResult &)> words)
    {
        refusalWords = std::move(words);
    }

    // The song the open menu was opened on, -1 for none or one not read yet.
    int menuSong() const { return menuSongId; }

    // The position that "Play next" moves the song at `row` to, or -1 when it stays where it
    // is (the current song itself). The current song's row is the record's, so that both
    // rows come from the same version of the queue.
    int playNextTarget(int row) const;

public slots:
    void playSong(int id);
    void playSongNext(int id);
    void removeSong(int id);
    void moveSongToTop(int id);
    // The reorder drag: the song at row `from` goes to position `to`.
    void moveRow(int from, int to);

signals:
    // Words for the notice: a song that is gone, or the server's refusal.
    void notice(const QString &text);
    // An edit succeeded; a notice about an earlier refusal is out of date.
    void edited();

private slots:
    void menuOpened(int row);
    void menuPlay();
    void menuPlayNext();
    void menuRemove();
    void menuMoveToTop();
    void menuReorder();
    void dragStarted(int row);

private:
    enum Kind { Play, PlayNext, Remove, MoveToTop, Move };
    // Finds the song and sends the edit. `unread` tells that the song's row had not been
    // read when it was pressed, which is what the notice then says.
    void act(Kind kind, int id, bool unread);
    // The row of the song, or -1 after saying in the notice why nothing is sent.
    int findSong(int id, bool unread);
    void send(Kind kind, int id, int row, int to);

    Requester *main;
    QueueRows *rows;
    PlaylistMenu *menu = nullptr;
    PlaylistReorder *reorder = nullptr;
    int menuSongId = -1;
    // The menu opened on a row whose song had not been read yet.
    bool menuOnUnread = false;
    // The song that the reorder drag took, and its row then.
    int dragSongId = -1;
    int dragRow = -1;
    int currentPos = -1;
    int currentId = -1;
    // The server does not know the id commands (ACK 5): the same edits go by position,
    // with the position found by id just before.
    bool byPosition() const;
    std::function<QString(const RequestResult &)> refusalWords;
};

#endif
