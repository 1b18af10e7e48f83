// The library's part of the window: the menu's Search and Playlists with their dialogs, and
// the collection browser's Add all, as flows over the session's connections.
#ifndef KORVO_CONTROLLER_LIBRARYMENU_H
#define KORVO_CONTROLLER_LIBRARYMENU_H

#include <QObject>
#include <QString>

class CollectionAddAll;
class CollectionDialog;
class CommandFlow;
class PlaylistsDialog;
class PlaylistSongsDialog;
class PlaylistsFlow;
class ServerState;
class QAction;
class QWidget;
class SearchDialog;
class SearchFlow;
class Session;

class LibraryMenu : public QObject
{
    Q_OBJECT
public:
    // The flows change the queue on the main connection and read on the side one. Their
    // dialogs open over `window`, which owns this too; what the server refused is said in
    // the window's notice through `commands`, and `serverState` tells the current song.
    LibraryMenu(Session *session, CommandFlow *commands, ServerState *serverState, QWidget *window);

    // The menu's entries that open the dialogs: each is off while the connection's server
    // lacks the command it needs.
    void setEntries(QAction *search, QAction *playlists);
    // Gives the collection browser's dialog its held entries' Add all.
    void bindCollection(CollectionDialog *dialog);

    SearchFlow *searchFlow() const { return search; }
    PlaylistsFlow *playlistsFlow() const { return playlists; }
    CollectionAddAll *collectionAddAll() const { return addAll; }
    // The dialogs, once they have been opened; null before.
    SearchDialog *searchDialog() const { return searchView; }
    PlaylistsDialog *playlistsDialog() const { return playlistsView; }
    PlaylistSongsDialog *playlistSongsDialog() const { return songsView; }

    // Another server is the current one: the dialogs close, and nothing of the old server's
    // stays in them (results, playlists, the words searched for).
    void forgetServer();

public slots:
    void showSearch();
    void showPlaylists();
    // One stored playlist's songs, over the playlists' dialog.
    void showPlaylistSongs(const QString &name);

private:
    void connectionOpened();
    void statusShown();
    void tell(const QString &text);
    void overtaken();

    CommandFlow *commands;
    ServerState *serverState;
    QWidget *window;
    SearchFlow *search;
    PlaylistsFlow *playlists;
    CollectionAddAll *addAll;
    SearchDialog *searchView = nullptr;
    PlaylistsDialog *playlistsView = nullptr;
    PlaylistSongsDialog *songsView = nullptr;
};

#endif
