// The playlist's queue features in one piece for the window: the record of each row's song,
// the windowed reads of big queues, the edits by id, the reorder mode and the song details,
// wired to each other. The window hands it the statuses and its whole reads.
#ifndef KORVO_CONTROLLER_PLAYLISTQUEUE_H
#define KORVO_CONTROLLER_PLAYLISTQUEUE_H

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "controller/queue/queuerows.h"

class PlaylistMenu;
class PlaylistReorder;
class QListWidget;
class QueueDetails;
class QueueEdits;
class QueueListSink;
class QueueLoader;
class Requester;
struct RequestResult;

class PlaylistQueue : public QObject
{
    Q_OBJECT
public:
    // The user's edits go through `main`, the big queue's reads through `side`. `markedRow`
    // tells the row of the current song, whose entry gets `currentIcon`. The list, the menu
    // and both requesters outlive this object.
    PlaylistQueue(QListWidget *list, PlaylistMenu *menu, Requester *main, Requester *side,
                  const QIcon &currentIcon, const QIcon &otherIcon, std::function<int()> markedRow,
                  QObject *parent = nullptr);
    ~PlaylistQueue() override;

    // At each status: the playlist's length and version, and the current song's position
    // and id (-1 for both when the status names no song). True when the windowed reads keep
    // the view, and the window's whole read must not run; false when it keeps it as before.
    bool followStatus(int playlistLength, long long version, int songPos, int songId);

    // The whole playlist read through the main connection, in one "playlistinfo": for a
    // queue the windowed reads do not keep, or when the window asks for it. The view and the
    // record are rebuilt from it. `done` hears how the answer ended, and the error of one
    // that the blocking reader would not take; the rows read so far stay in the view as long
    // as the connection does. A failure of the stream does not end the connection at once:
    // the next request meets it.
    using WholeReadDone =
        std::function<void(const RequestResult &result, const QByteArray &unreadable)>;
    void readWhole(WholeReadDone done);
    // After the whole read: the record reflects `version` (-1 for a read that ended
    // part-way), and the current song's row is brought on screen.
    void endWholeRead(long long version);

    // "Playlist/details", off by default.
    void setDetails(bool on);
    // A new connection, or none: every row, read and refusal is forgotten and the reorder
    // mode ends. The window empties the view itself.
    void reset();

    QueueRows &rows() { return record; }
    QueueLoader *loader() const { return reader.get(); }
    QueueEdits *edits() const { return editor.get(); }
    QueueDetails *details() const { return detailsView.get(); }
    PlaylistReorder *reorder() const { return reorderMode; }

signals:
    // The server refused the windowed reads: the window's whole read must run now.
    void fullReloadNeeded();
    // Words for the notice: a song gone by the time of an edit, or a refusal.
    void notice(const QString &text);
    // An edit succeeded.
    void edited();

private:
    Requester *main;
    // The length the last status named, which a whole read makes room for.
    int statusLength = 0;
    QueueRows record;
    std::unique_ptr<QueueListSink> sink;
    std::unique_ptr<QueueLoader> reader;
    std::unique_ptr<QueueEdits> editor;
    std::unique_ptr<QueueDetails> detailsView;
    PlaylistReorder *reorderMode;
};

#endif
