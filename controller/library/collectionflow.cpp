#include "controller/library/collectionflow.h"

#include <QCoreApplication>
#include <memory>

#include "controller/session/diagnostics.h"
#include "controller/session/session.h"
#include "controller/state/answers.h"
#include "platform/qtopiaapplication.h"
#include "views/collectiondialog.h"

// The entry at the head of the album and title lists that leads one level up.
static const QString upEntry = QStringLiteral("..");

// The list with the entry that leads up at its head.
static QStringList withUpEntry(QStringList names)
{
    names.prepend(upEntry);
    return names;
}

// Sends one list request and gathers the values of its answer in the server's order. A
// refusal ends the connection as every other error does; the names gathered by then (none)
// are handed on all the same.
void CollectionFlow::listNames(int table, bool filtered, const QByteArray &filter, const char *key,
                               const Names &then)
{
    auto answer = std::make_shared<ValueAnswer>(key);
    session->main()->request(
        [table, filter, filtered](MpdConnection *conn) {
            mpdSendList(conn, table, filtered ? filter.constData() : nullptr);
        },
        [answer](const MpdItem &item) { answer->add(item); },
        [this, answer, then](const RequestResult &result) {
            if (result.refused())
                session->fail(result);
            QStringList names;
            for (const QByteArray &value : answer->values)
                names.append(QString::fromUtf8(value));
            then(names);
        });
}

// The exact find of the values that are set: only they become terms, and with none the find
// has no terms at all. Each entry of the answer goes to `take`; `then` hears whether the
// answer came whole.
void CollectionFlow::findSongs(const QString &artist, const QString &album, const QString &title,
                               const std::function<void(MpdEntity *entity)> &take,
                               const std::function<void(bool found)> &then)
{
    const QByteArray values[] = {artist.toUtf8(), album.toUtf8(), title.toUtf8()};
    const QList<QByteArray> terms(std::begin(values), std::end(values));
    auto entries = std::make_shared<EntityAnswer>(take);
    session->main()->request(
        [terms](MpdConnection *conn) {
            const int tags[] = {MpdTagArtist, MpdTagAlbum, MpdTagTitle};
            mpdBeginSearch(conn, 1);
            for (int i = 0; i < 3 && conn->error == MpdErrNone; ++i)
                if (!terms[i].isEmpty())
                    mpdAddSearchTerm(conn, tags[i], terms[i].constData());
            // A term that could not be added leaves its error for the queue to report.
            if (conn->error == MpdErrNone)
                mpdSubmitSearch(conn);
        },
        [entries](const MpdItem &item) { entries->add(item); },
        [this, entries, then](const RequestResult &result) {
            if (!result.ok()) {
                entries->drop();
                if (result.refused())
                    session->fail(result);
                then(false);
                return;
            }
            const QByteArray error = entries->finish();
            if (!error.isEmpty()) {
                RequestResult failure = result;
                failure.error = MpdErrGeneral;
                failure.text = error;
                session->fail(failure);
                then(false);
                return;
            }
            then(true);
        });
}

CollectionFlow::CollectionFlow(Session *session, QWidget *window, QObject *parent)
    : QObject(parent), session(session), window(window)
{
}

bool CollectionFlow::connected() const
{
    return session->isReady();
}

void CollectionFlow::forgetServer()
{
    if (collectionDialog == nullptr)
        return;
    collectionDialog->close();
    collectionDialog->setList(QStringList(), 0);
    selectedArtist.clear();
    selectedAlbum.clear();
}

void CollectionFlow::show()
{
    if (!connected())
        return;
    if (collectionDialog == nullptr) {
        // One dialog for the rest of the window's life; it keeps its list between showings.
        collectionDialog = new CollectionDialog(window);
        connect(collectionDialog, SIGNAL(itemSelected(QString, int)), window,
                SLOT(collectionItemSelected(QString, int)));
        emit dialogBuilt(collectionDialog);
    }
    listArtists([this](const QStringList &names) { collectionDialog->setList(names, 0); });
    QtopiaApplication::showDialog(collectionDialog, false);
}

void CollectionFlow::itemSelected(const QString &str, int role)
{
    // The dialog is only created by show(), but the window's slot is public.
    if (collectionDialog == nullptr)
        return;
    CollectionDialog *dialog = collectionDialog;
    switch (role) {
    case 1:
        selectedArtist = str;
        listAlbums(str,
                   [dialog](const QStringList &names) { dialog->setList(withUpEntry(names), 1); });
        break;
    case 2:
        if (str == upEntry) {
            listArtists([dialog](const QStringList &names) { dialog->setList(names, 0); });
            break;
        }
        selectedAlbum = str;
        listTitles(selectedArtist, str,
                   [dialog](const QStringList &names) { dialog->setList(withUpEntry(names), 2); });
        break;
    case 3:
        if (str == upEntry) {
            listAlbums(selectedArtist, [dialog](const QStringList &names) {
                dialog->setList(withUpEntry(names), 1);
            });
            break;
        }
        Diagnostics::selectedTitle(str.toUtf8());
        // Every failure of the add ends the connection, yet the title slides in either way,
        // once the adds are over: the line names the choice, not its outcome. The list stays
        // as it is.
        addSongs(selectedArtist, selectedAlbum, str, [dialog, str](bool) {
            dialog->setInfo(QCoreApplication::translate("MainWidget", "\"%1\"").arg(str));
        });
        break;
    default:
        break;
    }
}

void CollectionFlow::listArtists(const Names &then)
{
    // An error may have closed the connection while the dialog stayed open.
    if (!connected()) {
        then(QStringList());
        return;
    }
    listNames(MpdListArtists, false, QByteArray(), "Artist", then);
}

void CollectionFlow::listAlbums(const QString &artist, const Names &then)
{
    if (!connected()) {
        then(QStringList());
        return;
    }
    listNames(MpdListAlbums, true, artist.toUtf8(), "Album", then);
}

void CollectionFlow::listTitles(const QString &artist, const QString &album, const Names &then)
{
    if (!connected()) {
        then(QStringList());
        return;
    }
    // An empty name drops its term, so the find matches every artist or album.
    auto titles = std::make_shared<QStringList>();
    findSongs(
        artist, album, QString(),
        [titles](MpdEntity *entity) {
            // A song without a title still gives an entry, an empty one.
            if (entity->kind == MpdEntitySong)
                titles->append(QString::fromUtf8(entity->song->title));
            mpdReleaseEntity(entity);
        },
        [titles, then](bool) { then(*titles); });
}

void CollectionFlow::addToPlaylist(const QString &artist, const QString &album,
                                   const QString &title)
{
    addSongs(artist, album, title, [](bool) {});
}

// The find's answer is read to its end before the first add goes out, and each add is
// answered before the next: the adds follow one another ahead of any other command.
void CollectionFlow::addSongs(const QString &artist, const QString &album, const QString &title,
                              const std::function<void(bool added)> &then)
{
    if (!connected()) {
        then(false);
        return;
    }
    auto paths = std::make_shared<QList<QByteArray>>();
    findSongs(
        artist, album, title,
        [paths](MpdEntity *entity) {
            if (entity->kind == MpdEntitySong)
                paths->append(QByteArray(entity->song->file));
            mpdReleaseEntity(entity);
        },
        [this, paths, then](bool found) {
            if (!found) {
                then(false);
                return;
            }
            if (paths->isEmpty()) {
                then(true);
                return;
            }
            auto left = std::make_shared<int>(paths->size());
            for (const QByteArray &path : *paths) {
                session->main()->request(
                    [path](MpdConnection *conn) {
                        Diagnostics::pathMatches(path);
                        mpdSendAdd(conn, path.constData());
                    },
                    nullptr,
                    [this, left, then](const RequestResult &result) {
                        if (*left == 0)
                            return;
                        if (!result.ok()) {
                            *left = 0;
                            if (result.refused())
                                session->fail(result);
                            then(false);
                            return;
                        }
                        if (--*left == 0)
                            then(true);
                    });
            }
        });
}
