/*
 * Ties the search, playlists and add-all flows to the menu entries, to their dialogs and to the
 * window's notice. The flows exist from construction on, while each dialog is built when first
 * opened, bound to its flow and then reused. Menu entries lead to the show methods, and the flows'
 * signals come back as a notice to show or to drop. A new connection makes the search and
 * playlists flows start over, and each status passes the current position to the search. A change
 * of server empties dialogs but keeps them for the next opening.
 */
#include "controller/library/librarymenu.h"

#include <QAction>
#include <QLineEdit>
#include <QWidget>

#include "controller/library/collectionaddall.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "controller/remote/commandflow.h"
#include "controller/session/session.h"
#include "controller/state/serverstate.h"
#include "platform/qtopiaapplication.h"
#include "views/collectiondialog.h"
#include "views/playlistsdialog.h"
#include "views/playlistsongsdialog.h"
#include "views/searchdialog.h"

// The flows are children of this object, which is itself a child of the window, so none of them
// needs deleting by hand.
LibraryMenu::LibraryMenu(Session *session, CommandFlow *commands, ServerState *serverState,
                         QWidget *window)
    : QObject(window), commands(commands), serverState(serverState), window(window),
      search(new SearchFlow(session->main(), session->side(), this)),
      playlists(new PlaylistsFlow(session->main(), session->side(), this)),
      addAll(new CollectionAddAll(session->main(), session->side(), this))
{
    connect(session, &Session::connected, this, &LibraryMenu::connectionOpened);
    connect(serverState, &ServerState::statusChanged, this, &LibraryMenu::statusShown);

    // A refusal stays in the window's notice until one of the window's own commands succeeds,
    // these included.
    connect(search, &SearchFlow::notice, this, &LibraryMenu::tell);
    connect(playlists, &PlaylistsFlow::notice, this, &LibraryMenu::tell);
    connect(addAll, &CollectionAddAll::notice, this, &LibraryMenu::tell);
    // These signals carry differing arguments; overtaken takes none, and Qt drops the surplus.
    connect(search, &SearchFlow::songAdded, this, &LibraryMenu::overtaken);
    connect(search, &SearchFlow::songPlaying, this, &LibraryMenu::overtaken);
    connect(search, &SearchFlow::allAdded, this, &LibraryMenu::overtaken);
    connect(playlists, &PlaylistsFlow::succeeded, this, &LibraryMenu::overtaken);
    connect(addAll, &CollectionAddAll::artistAdded, this, &LibraryMenu::overtaken);
    connect(addAll, &CollectionAddAll::albumAdded, this, &LibraryMenu::overtaken);
}

// The entries hear only of changes from here on: their enabled state at this call stays as it was.
void LibraryMenu::setEntries(QAction *searchEntry, QAction *playlistsEntry)
{
    connect(searchEntry, &QAction::triggered, this, &LibraryMenu::showSearch);
    connect(playlistsEntry, &QAction::triggered, this, &LibraryMenu::showPlaylists);
    connect(search, &SearchFlow::availabilityChanged, searchEntry, &QAction::setEnabled);
    connect(playlists, &PlaylistsFlow::availabilityChanged, playlistsEntry, &QAction::setEnabled);
}

void LibraryMenu::bindCollection(CollectionDialog *dialog)
{
    addAll->bind(dialog);
}

// Each new connection may be to another server: what the last one refused is tried again.
void LibraryMenu::connectionOpened()
{
    // The add-all flow needs no call here, as it asks its requester at every add whether findadd
    // is known.
    search->connectionChanged();
    playlists->connectionChanged();
}

void LibraryMenu::forgetServer()
{
    // A dialog that was never opened is still null and has nothing to forget.
    if (searchView != nullptr) {
        searchView->close();
        searchView->searchField->clear();
        searchView->setResults({}, 0);
        searchView->setStatus(QString());
    }
    if (playlistsView != nullptr) {
        playlistsView->close();
        playlistsView->setPlaylists({});
    }
}

void LibraryMenu::statusShown()
{
    // Passed on at every status, so the search follows the song without asking for it.
    search->setCurrentPosition(serverState->currentPosition());
}

void LibraryMenu::tell(const QString &text)
{
    commands->showTransient(text);
}

void LibraryMenu::overtaken()
{
    commands->dropTransient();
}

void LibraryMenu::showSearch()
{
    if (searchView == nullptr) {
        // One dialog for the window's life: the last words and results wait in it.
        searchView = new SearchDialog(window);
        search->bind(searchView);
    }
    QtopiaApplication::showDialog(searchView, false);
    // Typing starts at once, without a tap on the field first.
    searchView->searchField->setFocus();
    // With the old words selected, the first key typed replaces them, yet they can still be
    // searched for again.
    searchView->searchField->selectAll();
}

void LibraryMenu::showPlaylists()
{
    if (playlistsView == nullptr) {
        playlistsView = new PlaylistsDialog(window);
        // Binding and connecting belong inside this branch. Repeated at each opening, they would
        // pile up, and one request for songs would call showPlaylistSongs several times.
        playlists->bind(playlistsView);
        connect(playlistsView, &PlaylistsDialog::songsRequested, this,
                &LibraryMenu::showPlaylistSongs);
    }
    // Another client may have changed them since the dialog was last open.
    playlists->refresh();
    QtopiaApplication::showDialog(playlistsView, false);
}

void LibraryMenu::showPlaylistSongs(const QString &name)
{
    if (songsView == nullptr) {
        // The parent is settled at the first call: the playlists' dialog if it exists by then, so
        // that the songs open over it, else the window. Later calls keep that choice.
        songsView =
            new PlaylistSongsDialog(playlistsView != nullptr ? (QWidget *)playlistsView : window);
        playlists->bindSongs(songsView);
    }
    // The dialog is set to the new name before the read is asked for, so the answer cannot come
    // ahead of it.
    songsView->begin(name);
    playlists->readSongs(name);
    QtopiaApplication::showDialog(songsView, false);
}
