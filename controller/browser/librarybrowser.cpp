/*
 * Drives a library dialog through a stack of levels, from artists, genres or folders down to
 * songs. Opening a row pushes a level, going back pops one, and the last level is the page shown.
 * A level's content is kept once read, so going back to it needs no new command. Actions gather
 * the songs concerned, in some cases by a further read, and hand them to the queue inserter or to
 * a choice of stored playlist. Answers come later, so the result handlers first check that the
 * browser still exists.
 */
#include "controller/browser/librarybrowser.h"

#include <QPointer>
#include <QTimer>
#include <memory>

#include "controller/browser/albumcovers.h"
#include "controller/browser/queueinsert.h"
#include "controller/browser/wirelines.h"
#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"
#include "platform/qtopiaapplication.h"
#include "views/durationtext.h"
#include "views/entrymenu.h"
#include "views/librarydialog.h"
#include "views/playlistchoicedialog.h"

LibraryBrowser::LibraryBrowser(Requester *actions, Requester *reads,
                               std::function<int()> currentPosition, QWidget *window,
                               QObject *parent)
    : QObject(parent), actions(actions), reads(reads), window(window),
      insert(new QueueInsert(actions, std::move(currentPosition), this)),
      covers(new AlbumCovers(reads, this)), levelsAsked(reads),
      listKnown(
          "list", [this](bool on) { emit availabilityChanged(on); }, reads)
{
    connect(insert, &QueueInsert::notice, this, &LibraryBrowser::notice);
    connect(insert, &QueueInsert::inserted, this, &LibraryBrowser::succeeded);
    connect(covers, &AlbumCovers::coverReady, this, [this](int row, const QImage &cover) {
        if (view != nullptr)
            view->setCover(row, cover);
    });
}

LibraryBrowser::~LibraryBrowser() = default;

void LibraryBrowser::setCoverCache(CoverCache *cache)
{
    covers->setCache(cache);
}

// On the first connection serverName is empty and nothing is reset; a reconnection to the same
// server keeps the levels already read.
void LibraryBrowser::connectionChanged(const QString &server)
{
    // Another server's levels name another library.
    if (server != serverName && !serverName.isEmpty())
        reset();
    serverName = server;
    covers->setServer(server);
    insert->connectionChanged();
    listKnown.check();
}

void LibraryBrowser::reset()
{
    // Answers still on their way are made stale before the levels go, since their handler writes
    // into the last level.
    levelsAsked.renew();
    levels.clear();
    covers->clear();
    // A hidden dialog needs no read now, as show() starts at the artists anyway.
    if (view != nullptr && view->isVisible())
        chooseTab(LibraryDialog::ArtistsTab);
}

void LibraryBrowser::show()
{
    if (!actions->isReady())
        return;
    if (view == nullptr) {
        // One dialog for the window's life.
        view = new LibraryDialog(window);
        connect(view, &LibraryDialog::tabChosen, this, &LibraryBrowser::chooseTab);
        connect(view, &LibraryDialog::rowOpened, this, &LibraryBrowser::open);
        connect(view, &LibraryDialog::backRequested, this, &LibraryBrowser::back);
        connect(view, &LibraryDialog::rowActionChosen, this, &LibraryBrowser::rowAction);
        connect(view, &LibraryDialog::pageActionChosen, this, &LibraryBrowser::pageAction);
        connect(this, &LibraryBrowser::notice, view, &LibraryDialog::showInfo);
        connect(this, &LibraryBrowser::succeeded, view, &LibraryDialog::showInfo);
        connect(insert, &QueueInsert::playlistAddAvailable, view,
                &LibraryDialog::setPlaylistAddShown);
    }
    // Set at each opening, because a change signalled before the dialog existed did not reach it.
    view->setPlaylistAddShown(insert->canAddToPlaylists());
    // Each opening starts at the artists, read anew: the server's library may have changed.
    chooseTab(LibraryDialog::ArtistsTab);
    QtopiaApplication::showDialog(view, false);
}

void LibraryBrowser::chooseTab(int tab)
{
    // The stack is emptied before enter(), so the new level becomes its root and no scroll
    // position is saved for the page left. A tab that is neither genres nor folders gives the
    // artists.
    levels.clear();
    Level level;
    if (tab == LibraryDialog::GenresTab) {
        level.kind = Genres;
        level.title = tr("Genres");
    } else if (tab == LibraryDialog::FoldersTab) {
        level.kind = Folder;
        level.title = tr("Folders");
    } else {
        level.kind = Artists;
        level.title = tr("Artists");
    }
    enter(level);
}

// Pushes a level and shows it. The scroll position is saved in the level being left before the new
// one is appended, so that back() can restore it. A level that brings its content along, as an
// album's songs do, is shown without a read.
void LibraryBrowser::enter(const Level &level)
{
    if (view != nullptr && !levels.isEmpty())
        levels.last().scroll = view->scrollValue();
    levels.append(level);
    if (level.read)
        showLevel();
    else
        readLevel();
}

// Albums and songs can be reached from artists or from genres, so for them the root of the stack
// decides: Genres, GenreArtists, Albums stays under the genres tab, while Artists, Albums belongs
// to the artists tab.
int LibraryBrowser::tabOf(Kind kind) const
{
    if (kind == Genres || kind == GenreArtists)
        return LibraryDialog::GenresTab;
    if (kind == Folder)
        return LibraryDialog::FoldersTab;
    if (levels.size() > 1 && levels.first().kind == Genres)
        return LibraryDialog::GenresTab;
    return LibraryDialog::ArtistsTab;
}

// Gives the command that reads the level, or an empty line for Songs, whose content open() takes
// from the album.
QByteArray LibraryBrowser::readLine(const Level &level) const
{
    switch (level.kind) {
    case Artists:
        return "list artist\n";
    case Genres:
        return "list genre\n";
    case GenreArtists:
        return commandLine("list artist", {"genre", level.genre.toUtf8()});
    case Albums:
        // A null genre means that the artist was opened from the list of all artists, so the
        // albums are not limited to one genre.
        if (!level.genre.isNull())
            return commandLine("find",
                               {"genre", level.genre.toUtf8(), "artist", level.artist.toUtf8()});
        return commandLine("find", {"artist", level.artist.toUtf8()});
    case Folder:
        return commandLine("lsinfo", {level.path});
    case Songs:
        break;
    }
    return QByteArray();
}

// Shows an empty page with a waiting status, then asks for the last level's content. The first
// handler collects the items one by one; the second puts them in order and stores them in the
// level once the whole answer has come.
void LibraryBrowser::readLevel()
{
    const Level &level = levels.last();
    const QByteArray line = readLine(level);
    if (view != nullptr) {
        view->setPage((LibraryDialog::Tab)tabOf(level.kind), level.title, {}, levels.size() > 1,
                      false);
        view->setStatus(tr("Reading the library…"));
    }
    if (line.isEmpty())
        return;
    // Renewing makes the answer to an earlier read stale, so of two overlapping reads only the
    // later can fill a level.
    const AnswerEpoch::Stamp asked = levelsAsked.renew();
    auto names = std::make_shared<QStringList>();
    auto songs = std::make_shared<SongItems>();
    // The list commands answer with plain names, gathered whatever their key; the other answers
    // hold songs and folders, which SongItems takes apart.
    const bool listing =
        level.kind == Artists || level.kind == Genres || level.kind == GenreArtists;
    QPointer<LibraryBrowser> self(this);
    reads->command(
        line,
        [names, songs, listing](const MpdItem &item) {
            if (!listing)
                songs->take(item);
            else if (item.kind == MpdItemPair)
                names->append(itemText(item));
        },
        [self, asked, names, songs](const RequestResult &result) {
            // A stamp that still holds means that no other read, step back or reset has come
            // between, so the last level is the one asked for.
            if (self == nullptr || !self->levelsAsked.holds(asked) || self->levels.isEmpty())
                return;
            if (!result.ok()) {
                self->levelRead(result);
                return;
            }
            // Looked up anew, because the reference taken when the command was sent may no longer
            // be valid once levels has changed.
            Level &level = self->levels.last();
            if (level.kind == Albums) {
                level.albums = self->order.albumsOf(songs->songs);
            } else if (level.kind == Folder) {
                // A folder's songs keep the server's order; its folders are sorted by the last
                // part of their paths, the part that is shown.
                level.songs = songs->songs;
                level.folders = songs->folders;
                std::stable_sort(level.folders.begin(), level.folders.end(),
                                 [self](const QByteArray &a, const QByteArray &b) {
                                     return self->order.less(folderName(a), folderName(b));
                                 });
            } else {
                self->order.sortNames(*names);
                level.names = *names;
            }
            // From now on back() shows this level from memory instead of reading it again.
            level.read = true;
            self->levelRead(result);
        });
}

// Ends a read, good or bad. A refusal is shown in the page's status and also sent as a notice; a
// lost connection is told in the status alone.
void LibraryBrowser::levelRead(const RequestResult &result)
{
    if (result.ok()) {
        showLevel();
        return;
    }
    if (view != nullptr)
        view->setStatus(
            result.refused()
                ? tr("The server refused to list its library: %1").arg(refusalText(result))
                : tr("No connection to the server"));
    if (!result.refused())
        return;
    emit notice(tr("The server refused to list its library: %1").arg(refusalText(result)));
    // The artists' list is the browser's way in: without it the entry goes. The record
    // has heard an unknown command's refusal by now.
    if (levels.size() == 1 && levels.first().kind == Artists)
        listKnown.check();
}

QString LibraryBrowser::folderName(const QByteArray &path)
{
    // "Rock/Live" gives "Live".
    return QString::fromUtf8(path).section(QLatin1Char('/'), -1);
}

// Turns the last level into rows. open(), songsOfRow() and rowAction() find an entry again by its
// row number, so a change to the order of rows here must be made there too.
void LibraryBrowser::showLevel()
{
    if (view == nullptr || levels.isEmpty())
        return;
    const Level &level = levels.last();
    QList<LibraryRow> rows;
    switch (level.kind) {
    case Artists:
    case Genres:
    case GenreArtists:
        for (const QString &name : level.names)
            rows.append({name, QString(), QString(), BrowserOrder::letterOf(name), false});
        break;
    case Albums:
        for (const BrowserAlbum &album : level.albums) {
            const int count = (int)album.songs.size();
            const QString songs = count == 1 ? tr("1 song") : tr("%1 songs").arg(count);
            const QString name = album.name.isEmpty() ? tr("(no album)") : album.name;
            // The letter is taken from the album's own name, so an album without one goes under
            // "#" and not under the "N" of the text shown in its place.
            rows.append({name, album.year.isEmpty() ? songs : tr("%1 · %2").arg(album.year, songs),
                         QString(), BrowserOrder::letterOf(album.name), true});
        }
        break;
    case Songs:
    case Folder:
        // Folders come first, so a song's row is its place plus the number of folders: with 3
        // folders, row 4 is the second song. A Songs level has no folders, so there the row is the
        // place.
        for (const QByteArray &folder : level.folders) {
            const QString name = folderName(folder);
            rows.append({name, tr("Folder"), QString(), BrowserOrder::letterOf(name), false});
        }
        for (const BrowserSong &song : level.songs) {
            // The track number is shown on an album's page alone. It is filled in before the
            // title, so a "%1" within a title is not taken for a place to fill.
            const QString title = song.track >= 0 && level.kind == Songs
                                      ? tr("%1. %2").arg(song.track).arg(song.shownTitle())
                                      : song.shownTitle();
            rows.append({title, QString(), durationText(song.seconds), QString(), false});
        }
        break;
    }
    // The scroll position saved by enter() goes along, so a page gone back to opens where it was
    // left.
    view->setPage((LibraryDialog::Tab)tabOf(level.kind), level.title, rows, levels.size() > 1,
                  level.kind == Songs, level.scroll);
    if (rows.isEmpty())
        view->setStatus(tr("Nothing here"));
    // The row numbers now mean other entries, so covers asked for the former page must not arrive
    // under them.
    covers->clear();
    // The first song stands for its album, since a cover is looked up by the folder of a song's
    // file.
    if (level.kind == Albums)
        for (int row = 0; row < level.albums.size(); row++)
            if (!level.albums.at(row).songs.isEmpty())
                covers->request(row, level.albums.at(row).songs.first().file);
}

// Opens the entry behind a row: an artist leads to albums, a genre to its artists, an album to its
// songs and a folder to its content. A row past the end of the names or albums is ignored.
void LibraryBrowser::open(int row)
{
    if (levels.isEmpty() || row < 0)
        return;
    const Level &here = levels.last();
    Level next;
    switch (here.kind) {
    case Artists:
    case GenreArtists:
        if (row >= here.names.size())
            return;
        next.kind = Albums;
        next.artist = here.names.at(row);
        next.genre = here.kind == GenreArtists ? here.genre : QString();
        next.title = next.artist;
        break;
    case Genres:
        if (row >= here.names.size())
            return;
        next.kind = GenreArtists;
        next.genre = here.names.at(row);
        next.title = next.genre;
        break;
    case Albums:
        if (row >= here.albums.size())
            return;
        next.kind = Songs;
        next.artist = here.artist;
        // This form of arg() fills both places in one pass, so a "%2" in an artist's name stays as
        // it is.
        next.title = here.albums.at(row).name.isEmpty()
                         ? tr("(no album)")
                         : tr("%1 – %2").arg(here.artist, here.albums.at(row).name);
        // The songs came with the album's level, so the new page is marked as read and needs no
        // command.
        next.songs = here.albums.at(row).songs;
        next.read = true;
        break;
    case Folder:
        // Rows below the folder count are folders; the others are songs and fall through to the
        // song's menu.
        if (row < here.folders.size()) {
            next.kind = Folder;
            next.path = here.folders.at(row);
            next.title = QString::fromUtf8(next.path);
            break;
        }
        [[fallthrough]];
    case Songs:
        // A song opens nothing: its actions are offered.
        if (view != nullptr)
            view->rowMenu->openBelow(row);
        return;
    }
    // enter() appends to levels, which can move its elements, so here must not be used after this
    // call.
    enter(next);
}

void LibraryBrowser::back()
{
    if (levels.size() < 2)
        return;
    // An answer still expected for the level being removed would otherwise be written into its
    // parent, which now becomes the last level.
    levelsAsked.renew();
    levels.removeLast();
    if (levels.last().read)
        showLevel();
    else
        readLevel();
}

// Finds the songs behind a row and passes them to then: at once when the level holds them, after a
// find command when the row is a name. then is not called for a row out of range, a refusal or a
// lost connection. The caller must make sure that levels is not empty.
void LibraryBrowser::songsOfRow(int row,
                                const std::function<void(const QList<BrowserSong> &)> &then)
{
    const Level &here = levels.last();
    QByteArray line;
    switch (here.kind) {
    case Albums:
        if (row < here.albums.size())
            then(here.albums.at(row).songs);
        return;
    case Songs:
    case Folder: {
        const int song = row - (int)here.folders.size();
        if (song >= 0 && song < here.songs.size())
            then({here.songs.at(song)});
        return;
    }
    case Artists:
        if (row < here.names.size())
            line = commandLine("find", {"artist", here.names.at(row).toUtf8()});
        break;
    case Genres:
        if (row < here.names.size())
            line = commandLine("find", {"genre", here.names.at(row).toUtf8()});
        break;
    case GenreArtists:
        if (row < here.names.size())
            line = commandLine(
                "find", {"genre", here.genre.toUtf8(), "artist", here.names.at(row).toUtf8()});
        break;
    }
    // The line is still empty when the row lies past the end of the names.
    if (line.isEmpty())
        return;
    auto songs = std::make_shared<SongItems>();
    QPointer<LibraryBrowser> self(this);
    reads->command(
        line, [songs](const MpdItem &item) { songs->take(item); },
        [self, songs, then](const RequestResult &result) {
            // The page may have changed by now, but that does not cancel the action: the songs
            // found are those of the row chosen.
            if (self == nullptr)
                return;
            if (!result.ok()) {
                if (result.refused())
                    emit self->notice(
                        tr("The server refused to find the songs: %1").arg(refusalText(result)));
                return;
            }
            // An artist's or a genre's songs go in album order, each album's in track order.
            QList<BrowserSong> ordered;
            for (const BrowserAlbum &album : self->order.albumsOf(songs->songs))
                ordered += album.songs;
            then(ordered);
        });
}

// Works out the quoted name used in messages, then has the songs found and acted on. A folder goes
// to act() as a path, without its songs being read here.
void LibraryBrowser::rowAction(int row, int action)
{
    if (levels.isEmpty() || row < 0)
        return;
    const Level &here = levels.last();
    QString what;
    if (here.kind == Artists || here.kind == Genres || here.kind == GenreArtists) {
        if (row >= here.names.size())
            return;
        what = QStringLiteral("\"%1\"").arg(here.names.at(row));
    } else if (here.kind == Albums) {
        if (row >= here.albums.size())
            return;
        what = QStringLiteral("\"%1\"").arg(here.albums.at(row).name);
    } else if (row < here.folders.size()) {
        const QByteArray folder = here.folders.at(row);
        act({}, folder, action, QStringLiteral("\"%1\"").arg(folderName(folder)));
        return;
    } else {
        const int song = row - (int)here.folders.size();
        if (song >= here.songs.size())
            return;
        what = QStringLiteral("\"%1\"").arg(here.songs.at(song).shownTitle());
    }
    // The name in what is copied before any read, as the level may be gone when the songs arrive.
    QPointer<LibraryBrowser> self(this);
    songsOfRow(row, [self, action, what](const QList<BrowserSong> &songs) {
        if (self != nullptr)
            self->act(songs, QByteArray(), action, what);
    });
}

void LibraryBrowser::pageAction(int action)
{
    // On any level but an album's songs a page action does nothing.
    if (levels.isEmpty() || levels.last().kind != Songs)
        return;
    const Level &here = levels.last();
    const QString album = here.songs.isEmpty() ? QString() : here.songs.first().album;
    act(here.songs, QByteArray(), action, QStringLiteral("\"%1\"").arg(album));
}

// Carries out an action on songs or on a folder: when folder is not empty it is what counts, and
// songs is left aside.
void LibraryBrowser::act(const QList<BrowserSong> &songs, const QByteArray &folder, int action,
                         const QString &what)
{
    if (action == LibraryDialog::AddToPlaylist && !folder.isEmpty()) {
        // A stored playlist takes songs by their own names: a folder's path is no song, and
        // a server may never answer for it.
        QPointer<LibraryBrowser> self(this);
        songsBelow({folder}, {}, [self, what](const QList<BrowserSong> &found) {
            if (self != nullptr && !found.isEmpty())
                self->askPlaylist(found, QByteArray(), what);
        });
        return;
    }
    if (action == LibraryDialog::AddToPlaylist) {
        askPlaylist(songs, folder, what);
        return;
    }
    // An action that is neither PlayNow nor PlayNext counts as Add here, AddToPlaylist having
    // returned above.
    const QueueInsert::Mode mode = action == LibraryDialog::PlayNow    ? QueueInsert::PlayNow
                                   : action == LibraryDialog::PlayNext ? QueueInsert::PlayNext
                                                                       : QueueInsert::Add;
    if (!folder.isEmpty()) {
        insert->insertFolder(folder, mode, what);
        return;
    }
    QList<QByteArray> files;
    files.reserve(songs.size());
    for (const BrowserSong &song : songs)
        files.append(song.file);
    insert->insertSongs(files, mode, what);
}

// Gathers the songs under the folders with one lsinfo at a time, carrying the folders still to
// read and the songs found from answer to answer. It ends when no folder is left or the limit is
// reached, and cuts the list because the last answer may pass folderSongLimit. On a failed read it
// stops without calling then, so a partial list is not acted on.
void LibraryBrowser::songsBelow(QList<QByteArray> folders, QList<BrowserSong> found,
                                const std::function<void(const QList<BrowserSong> &)> &then)
{
    if (folders.isEmpty() || found.size() >= folderSongLimit) {
        then(found.mid(0, folderSongLimit));
        return;
    }
    const QByteArray line = commandLine("lsinfo", {folders.takeFirst()});
    auto items = std::make_shared<SongItems>();
    QPointer<LibraryBrowser> self(this);
    // The result handler keeps its own copies of the lists and of then, as the answer may come
    // after this call has returned.
    reads->command(
        line, [items](const MpdItem &item) { items->take(item); },
        [self, items, folders, found, then](const RequestResult &result) mutable {
            if (self == nullptr)
                return;
            if (!result.ok()) {
                if (result.refused())
                    emit self->notice(
                        tr("The server refused to list its library: %1").arg(refusalText(result)));
                return;
            }
            found += items->songs;
            // Subfolders go before the folders still waiting, so one folder's tree is finished
            // before its neighbour's: with "A" and "B" to read, the answer for "A" leaves "A/x",
            // "A/y", "B".
            folders = items->folders + folders;
            self->songsBelow(folders, found, then);
        });
}

// The stored playlists are read first, for the choice; the choice is asked outside the
// answer, whose handler must not wait on the user.
void LibraryBrowser::askPlaylist(const QList<BrowserSong> &songs, const QByteArray &folder,
                                 const QString &what)
{
    auto names = std::make_shared<QStringList>();
    QPointer<LibraryBrowser> self(this);
    reads->command(
        "listplaylists\n",
        [names](const MpdItem &item) {
            if (itemHasKey(item, "playlist"))
                names->append(itemText(item));
        },
        [self, names, songs, folder, what](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (result.refused())
                emit self->notice(tr("The server refused to list the stored playlists: %1")
                                      .arg(refusalText(result)));
            // A lost connection ends the request here without a notice.
            if (!result.ok())
                return;
            self->order.sortNames(*names);
            QTimer::singleShot(0, self, [self, names, songs, folder, what] {
                if (self == nullptr || self->view == nullptr)
                    return;
                // The browser may be destroyed while the user is choosing, so self is checked
                // again afterwards. An empty name ends the action with nothing added.
                const QString name = PlaylistChoiceDialog::ask(self->view, *names);
                if (name.isEmpty() || self == nullptr)
                    return;
                QList<QByteArray> files;
                for (const BrowserSong &song : songs)
                    files.append(song.file);
                self->insert->addToPlaylist(name, files, folder, what);
            });
        });
}
