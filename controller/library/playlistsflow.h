// The server's stored playlists: listing them with their sizes, loading one into the queue
// or in place of it, deleting one, and saving the queue as one.
#ifndef KORVO_CONTROLLER_PLAYLISTSFLOW_H
#define KORVO_CONTROLLER_PLAYLISTSFLOW_H

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "controller/session/answerepoch.h"
#include "controller/session/knowncommand.h"
#include "views/playlistsongsdialog.h"

class PlaylistsDialog;
class PlaylistSongsDialog;
class Requester;
struct MpdConnection;
struct RequestResult;

struct StoredPlaylist {
    QString name;
    // -1 while not known: not counted yet, or more playlists than are counted.
    int songs = -1;
};

class PlaylistsFlow : public QObject
{
    Q_OBJECT
public:
    // Above this many playlists their songs are not counted: one request each.
    static constexpr int countLimit = 50;

    // Changes go through `actions` (the main connection). The list and the counts go through
    // `reads` (the side connection) while it is ready, else through `actions`.
    explicit PlaylistsFlow(Requester *actions, Requester *reads = nullptr,
                           QObject *parent = nullptr);

    // A new connection: what the last one refused is tried again, old answers are dropped.
    void connectionChanged();
    // False once the server said it does not know the stored playlists' list.
    bool isAvailable() const { return listKnown.isOn(); }
    // Sorted by name.
    const QList<StoredPlaylist> &playlists() const { return list; }

    // Wires the dialog's requests to this flow and its answers back to the dialog.
    void bind(PlaylistsDialog *dialog);
    void bindSongs(PlaylistSongsDialog *dialog);
    bool canRename() const { return renameKnown.isOn(); }

public slots:
    // Reads the list again (after a change elsewhere, or when the dialog opens).
    void refresh();
    // Appends the playlist to the queue.
    void load(const QString &name);
    // Puts the playlist in place of the queue: it is loaded after the queue's songs, and
    // only once that succeeded are the songs that were there before removed; a playing
    // server then plays the first of the new ones. A playlist that cannot be loaded leaves
    // the queue as it was.
    void replaceQueue(const QString &name);
    void remove(const QString &name);
    // Stores the queue under the name; with `replace` the playlist of that name is deleted
    // first, since some servers refuse to store over one.
    void save(const QString &name, bool replace);
    // Reads the playlist's songs (listplaylistinfo) for songsRead().
    void readSongs(const QString &name);
    // Renames it; a name another playlist has is refused here, in words, before anything is
    // sent (a server may refuse it too, or, like some, store over the other).
    void rename(const QString &from, const QString &to);

signals:
    void readingStarted();
    // The server refused to list them: its words, also given as a notice.
    void readingFailed(QString text);
    void playlistsChanged();
    // What was done, in words for the user.
    void succeeded(QString text);
    // Why something did not happen, for the user.
    void notice(QString text);
    void availabilityChanged(bool available);
    void songsRead(QString name, QList<PlaylistSongRow> songs);
    void renamed(QString from, QString to);
    void songsFailed(QString name, QString text);
    // Off once the server said it does not know rename, for the connection.
    void renameAvailabilityChanged(bool available);

private:
    Requester *readRequester() const;
    // The replace's second step, once the status said how many songs the queue holds.
    void replaceAfter(const QString &name, int songs);
    void countSongs(const AnswerEpoch::Stamp &reading);
    // Sends the lines, then on success tells `doneText` (%1: the name) and, with
    // `refreshAfter`, reads the list again; a refusal tells `refusedText` (%1: the name, %2:
    // the server's words).
    void change(std::function<void(MpdConnection *)> send, const QString &name,
                const QString &doneText, const QString &refusedText, bool refreshAfter);

    Requester *actions;
    Requester *reads;
    // A new reading of the list, or a new connection, drops the answers of the earlier ones.
    AnswerEpoch readings;
    KnownCommand listKnown;
    KnownCommand renameKnown;
    QList<StoredPlaylist> list;
};

#endif
