// The library browser's flow: the levels of artists, genres and folders down to an album's
// songs, read on the side connection and kept while the browser is open, and what the user
// does with them, through QueueInsert on the main connection.
#ifndef KORVO_CONTROLLER_LIBRARYBROWSER_H
#define KORVO_CONTROLLER_LIBRARYBROWSER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "controller/browser/browserorder.h"
#include "controller/browser/browsersong.h"
#include "controller/session/answerepoch.h"
#include "controller/session/knowncommand.h"

class AlbumCovers;
class CoverCache;
class LibraryDialog;
class QueueInsert;
class QWidget;
class Requester;
struct RequestResult;

class LibraryBrowser : public QObject
{
    Q_OBJECT
public:
    // A folder goes to a stored playlist with at most this many of its songs.
    static constexpr int folderSongLimit = 5000;

    // Reads go through `reads` (the side connection), changes through `actions` (the main
    // one). The dialog opens over `window`; `currentPosition` tells where the current song is.
    LibraryBrowser(Requester *actions, Requester *reads, std::function<int()> currentPosition,
                   QWidget *window, QObject *parent = nullptr);
    ~LibraryBrowser() override;

    // Where albums' covers are looked for before the server is asked; not owned.
    void setCoverCache(CoverCache *cache);
    // A new connection to the server named "host:port": what the last one did not know is
    // tried again and the covers are this server's; another server than the last resets.
    void connectionChanged(const QString &server);
    // Forgets every level and answer, for another server; the dialog, if open, starts over.
    void reset();
    bool isAvailable() const { return listKnown.isOn(); }

    LibraryDialog *dialog() const { return view; }
    QueueInsert *inserter() const { return insert; }

public slots:
    // Opens the browser at the artists.
    void show();
    void chooseTab(int tab);
    void open(int row);
    void back();
    void rowAction(int row, int action);
    // The album page's buttons: the action on every song of the album.
    void pageAction(int action);

signals:
    void availabilityChanged(bool available);
    // Why something did not happen, in words for the user.
    void notice(QString text);
    // Something was done: an earlier refusal's notice may go.
    void succeeded(QString text);

private:
    enum Kind { Artists, Albums, Songs, Genres, GenreArtists, Folder };
    struct Level {
        Kind kind = Artists;
        QString title;
        QString artist;
        QString genre;
        QByteArray path;
        QStringList names;
        QList<BrowserAlbum> albums;
        QList<BrowserSong> songs;
        QList<QByteArray> folders;
        int scroll = 0;
        bool read = false;
    };

    void enter(const Level &level);
    void readLevel();
    void levelRead(const RequestResult &result);
    void showLevel();
    QByteArray readLine(const Level &level) const;
    int tabOf(Kind kind) const;
    // The songs a row stands for, read when they are not at hand, then given to `then`.
    void songsOfRow(int row, const std::function<void(const QList<BrowserSong> &songs)> &then);
    void act(const QList<BrowserSong> &songs, const QByteArray &folder, int action,
             const QString &what);
    // The songs in the folders and every folder below them, read one folder at a time, up
    // to folderSongLimit.
    void songsBelow(QList<QByteArray> folders, QList<BrowserSong> found,
                    const std::function<void(const QList<BrowserSong> &songs)> &then);
    void askPlaylist(const QList<BrowserSong> &songs, const QByteArray &folder,
                     const QString &what);
    static QString folderName(const QByteArray &path);

    Requester *actions;
    Requester *reads;
    QWidget *window;
    LibraryDialog *view = nullptr;
    QueueInsert *insert;
    AlbumCovers *covers;
    BrowserOrder order;
    QList<Level> levels;
    // The levels entered, the resets and the connections: an answer for another one is
    // dropped.
    AnswerEpoch levelsAsked;
    KnownCommand listKnown;
    QString serverName;
};

#endif
