// The collection browser's side of MainWidget: artist, album and title lists, and adding songs.
#include "controller/mainwidget.h"

#include <cstdio>
#include <cstdlib>

#include "platform/qtopiaapplication.h"
#include "views/collectiondialog.h"

// The entry at the head of the album and title lists that leads one level up.
static const QString upEntry = QStringLiteral("..");

// Sends one list request and gathers the values of its answer in the server's order. Once a
// check has failed it has closed the connection, and the names gathered so far are returned.
QStringList MainWidget::listNames(int table, const char *filter, char *(*next)(MpdConnection *))
{
    QStringList names;
    mpdSendList(connection, table, filter);
    if (!checkError())
        return names;
    while (char *value = next(connection)) {
        names.append(QString::fromUtf8(value));
        free(value);
    }
    mpdDrainResponse(connection);
    checkError();
    return names;
}

// Builds and submits the exact find of the values that are set, checking after every step;
// false once a check has failed and closed the connection. Only the values that are set
// become terms; with none the find has no terms at all.
bool MainWidget::submitFind(const QString &artist, const QString &album, const QString &title)
{
    mpdBeginSearch(connection, 1);
    if (!checkError())
        return false;
    const int tags[] = {MpdTagArtist, MpdTagAlbum, MpdTagTitle};
    const QString *values[] = {&artist, &album, &title};
    for (int i = 0; i < 3; ++i) {
        if (values[i]->isEmpty())
            continue;
        mpdAddSearchTerm(connection, tags[i], values[i]->toUtf8().constData());
        if (!checkError())
            return false;
    }
    mpdSubmitSearch(connection);
    return checkError();
}

void MainWidget::showCollectionDialog()
{
    if (!connected)
        return;
    if (collectionDialog == nullptr) {
        // One dialog for the rest of the window's life; it keeps its list between showings.
        collectionDialog = new CollectionDialog(this);
        connect(collectionDialog, SIGNAL(itemSelected(QString, int)), this,
                SLOT(collectionItemSelected(QString, int)));
    }
    collectionDialog->setList(listArtists(), 0);
    QtopiaApplication::showDialog(collectionDialog, false);
}

void MainWidget::collectionItemSelected(QString str, int role)
{
    // The dialog is only created by showCollectionDialog, but the slot is public.
    if (collectionDialog == nullptr)
        return;
    QStringList list;
    switch (role) {
    case 1:
        selectedArtist = str;
        list = listAlbums(str);
        list.prepend(upEntry);
        collectionDialog->setList(list, 1);
        break;
    case 2:
        if (str == upEntry) {
            collectionDialog->setList(listArtists(), 0);
            break;
        }
        selectedAlbum = str;
        list = listTitles(selectedArtist, str);
        list.prepend(upEntry);
        collectionDialog->setList(list, 2);
        break;
    case 3:
        if (str == upEntry) {
            list = listAlbums(selectedArtist);
            list.prepend(upEntry);
            collectionDialog->setList(list, 1);
            break;
        }
        printf("Selected title \"%s\"\n", str.toUtf8().constData());
        addToPlaylist(selectedArtist, selectedAlbum, str);
        // Every failure of the add ends the connection; the title slides in only when the
        // songs were added. The list stays as it is.
        if (connected)
            collectionDialog->setInfo(tr("\"%1\"").arg(str));
        break;
    default:
        break;
    }
}

QStringList MainWidget::listArtists()
{
    // An error may have closed the connection while the dialog stayed open.
    if (connection == nullptr)
        return QStringList();
    return listNames(MpdListArtists, nullptr, mpdNextArtist);
}

QStringList MainWidget::listAlbums(const QString &artist)
{
    if (connection == nullptr)
        return QStringList();
    return listNames(MpdListAlbums, artist.toUtf8().constData(), mpdNextAlbum);
}

QStringList MainWidget::listTitles(const QString &artist, const QString &album)
{
    QStringList titles;
    if (!connected || connection == nullptr)
        return titles;
    // An empty name drops its term, so the find matches every artist or album.
    if (!submitFind(artist, album, QString()))
        return titles;
    while (MpdEntity *entity = mpdNextEntity(connection)) {
        // A song without a title still gives an entry, an empty one.
        if (entity->kind == MpdEntitySong)
            titles.append(QString::fromUtf8(entity->song->title));
        mpdReleaseEntity(entity);
    }
    mpdDrainResponse(connection);
    checkError();
    return titles;
}

void MainWidget::addToPlaylist(QString artist, QString album, QString title)
{
    if (!connected || connection == nullptr)
        return;
    if (!submitFind(artist, album, title))
        return;
    QStringList paths;
    while (MpdEntity *entity = mpdNextEntity(connection)) {
        if (entity->kind == MpdEntitySong)
            paths.append(QString::fromUtf8(entity->song->file));
        mpdReleaseEntity(entity);
    }
    // The find's answer is read to its end before the first add goes out.
    mpdDrainResponse(connection);
    if (!checkError())
        return;
    for (const QString &path : paths) {
        const QByteArray utf8 = path.toUtf8();
        printf("\"%s\" matches\n", utf8.constData());
        mpdSendAdd(connection, utf8.constData());
        if (!checkError())
            return;
        mpdDrainResponse(connection);
        if (!checkError())
            return;
    }
}
