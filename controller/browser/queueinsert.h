// Putting the library browser's songs and folders into the queue, right after the current
// song (to play now or next) or at its end, and into stored playlists, on the main connection.
#ifndef KORVO_CONTROLLER_QUEUEINSERT_H
#define KORVO_CONTROLLER_QUEUEINSERT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "controller/session/knowncommand.h"

class Requester;
struct RequestResult;

class QueueInsert : public QObject
{
    Q_OBJECT
public:
    enum Mode { PlayNow, PlayNext, Add };
    // A server refuses a command list past its size (MPD's limit is 2 MiB): longer inserts go
    // in lists of at most this many bytes, each once the one before was taken.
    static constexpr int listByteLimit = 256 * 1024;

    // `currentPosition` tells the current song's place in the queue, -1 when none is.
    QueueInsert(Requester *actions, std::function<int()> currentPosition,
                QObject *parent = nullptr);

    // A new connection: what the last one did not know is tried again.
    void connectionChanged();
    bool canAddToPlaylists() const { return playlistAddKnown.isOn(); }

    // The songs in their order, `what` naming them for the user. Play now and Play next put
    // them after the current song (at the end when none is current); Play now then plays
    // the first of them. The rest of the queue stays.
    void insertSongs(const QList<QByteArray> &files, Mode mode, const QString &what);
    // A folder and everything below it, which the server itself adds.
    void insertFolder(const QByteArray &path, Mode mode, const QString &what);
    // The songs, or the folder when `files` is empty, at the end of the stored playlist,
    // which the server makes when there is none of that name.
    void addToPlaylist(const QString &playlist, const QList<QByteArray> &files,
                       const QByteArray &folder, const QString &what);

signals:
    // What was done, in words for the user.
    void inserted(QString text);
    // Why it was not, for the user.
    void notice(QString text);
    void playlistAddAvailable(bool on);

private:
    void sendLists(const QList<QByteArray> &lists, int at, Mode mode, QList<int> ids,
                   const QString &what);
    void play(const QByteArray &line, const QString &what);
    void moveFolder(int before, int after, int to, Mode mode, const QString &what);
    void finished(Mode mode, const QString &what);
    void refused(const QString &what, const RequestResult &result);
    static QList<QByteArray> inLists(const QList<QByteArray> &lines);

    Requester *actions;
    std::function<int()> currentPosition;
    KnownCommand playlistAddKnown;
};

#endif
