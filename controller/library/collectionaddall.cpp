/*
 * Turns one choice in the collection browser into adds for all songs of an artist or of one album.
 * An add first tries findadd. Where the server does not know it, a find gathers the file names and
 * addInLists sends them in bounded lists. Both ways end in tellAdded or refused, whose signals
 * carry the outcome to the bound dialog and other listeners. Artist, album and the wholeArtist
 * flag travel through every callback, so the object keeps no state for an add under way.
 */
#include "controller/library/collectionaddall.h"

#include "controller/library/addinlists.h"

#include <QPointer>
#include <memory>

#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"
#include "views/collectiondialog.h"

CollectionAddAll::CollectionAddAll(Requester *actions, Requester *reads, QObject *parent)
    : QObject(parent), actions(actions), reads(reads)
{
}

bool CollectionAddAll::usesFindAdd() const
{
    // The requester holds this record, so there is no copy here to reset when the connection
    // changes.
    return actions->knows("findadd");
}

void CollectionAddAll::addArtist(const QString &artist)
{
    // The empty album is a mere filler here: the flag, not the empty string, says that no album
    // term is wanted.
    addSongs(artist, QString(), true);
}

void CollectionAddAll::addAlbum(const QString &artist, const QString &album)
{
    addSongs(artist, album, false);
}

// The terms are those of the entry as the server listed it: an empty name is a term of its
// own (songs without that tag), never a term left out, which would add the whole library.
void CollectionAddAll::addSongs(const QString &artist, const QString &album, bool wholeArtist)
{
    // Once findadd is known to be missing, a request that would only be refused is spared.
    if (!usesFindAdd()) {
        findThenAdd(artist, album, wholeArtist);
        return;
    }
    // The request's function gets its own copies of the bytes, since it may run after this call
    // has returned; the pointers from constData stay valid while it sends.
    const QByteArray artistBytes = artist.toUtf8();
    const QByteArray albumBytes = album.toUtf8();
    // The answer may arrive after this object is gone. The guarded pointer is then null, and the
    // callback leaves without touching a member.
    QPointer<CollectionAddAll> self(this);
    actions->request(
        [artistBytes, albumBytes, wholeArtist](MpdConnection *conn) {
            // A null album leaves the term out, while an empty one is sent. So addAlbum("X", "")
            // asks for the songs of X without an album, and addArtist("X") for all songs of X.
            mpdSendFindAdd(conn, MpdTagArtist, artistBytes.constData(), MpdTagAlbum,
                           wholeArtist ? nullptr : albumBytes.constData());
        },
        nullptr,
        [self, artist, album, wholeArtist](const RequestResult &result) {
            if (self == nullptr)
                return;
            // The record keeps the refusal for the connection: the next add finds at once.
            if (result.unknownCommand()) {
                self->findThenAdd(artist, album, wholeArtist);
            } else if (result.ok()) {
                self->tellAdded(artist, album, wholeArtist);
            } else {
                self->refused(artist, album, wholeArtist, result);
            }
        });
}

void CollectionAddAll::findThenAdd(const QString &artist, const QString &album, bool wholeArtist)
{
    const QByteArray artistBytes = artist.toUtf8();
    const QByteArray albumBytes = album.toUtf8();
    // Shared by two callbacks: one fills the list item by item, the other reads it once the answer
    // is over.
    auto files = std::make_shared<QList<QByteArray>>();
    QPointer<CollectionAddAll> self(this);
    // Chosen anew for each find, because the side connection may come and go between two adds.
    Requester *finder = reads != nullptr && reads->isReady() ? reads : actions;
    finder->request(
        [artistBytes, albumBytes, wholeArtist](MpdConnection *conn) {
            mpdSendFindTerms(conn, MpdTagArtist, artistBytes.constData(), MpdTagAlbum,
                             wholeArtist ? nullptr : albumBytes.constData());
        },
        [files](const MpdItem &item) {
            // Other keys of a song's entry are skipped, so each song gives one name.
            if (itemHasKey(item, "file"))
                files->append(itemBytes(item));
        },
        [self, files, artist, album, wholeArtist](const RequestResult &result) {
            if (self == nullptr)
                return;
            if (!result.ok()) {
                self->refused(artist, album, wholeArtist, result);
                return;
            }
            // A find without a match counts as success: nothing is sent, yet the add is told as
            // done.
            if (files->isEmpty()) {
                self->tellAdded(artist, album, wholeArtist);
                return;
            }
            // The adds go through `actions` even when the find went through `reads`. If a later
            // list fails, the songs of the earlier ones stay added, and only the notice is
            // emitted.
            addInLists(self->actions, *files,
                       [self, artist, album, wholeArtist](const RequestResult &result,
                                                          const QList<QByteArray> &) {
                           if (self == nullptr)
                               return;
                           if (result.ok())
                               self->tellAdded(artist, album, wholeArtist);
                           else
                               self->refused(artist, album, wholeArtist, result);
                       });
        });
}

void CollectionAddAll::refused(const QString &artist, const QString &album, bool wholeArtist,
                               const RequestResult &result)
{
    // A lost link is the session's to tell.
    if (!result.refused())
        return;
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a name that contains "%2" would be taken for a place itself.
    if (wholeArtist)
        emit notice(
            tr("The server refused to add the songs of %1: %2").arg(artist, refusalText(result)));
    else
        emit notice(
            tr("The server refused to add the album %1: %2").arg(album, refusalText(result)));
}

void CollectionAddAll::tellAdded(const QString &artist, const QString &album, bool wholeArtist)
{
    if (wholeArtist)
        emit artistAdded(artist);
    else
        emit albumAdded(artist, album);
}

// Call this once per dialog: a second call would double every connection, and one choice would
// then add its songs twice.
void CollectionAddAll::bind(CollectionDialog *dialog)
{
    connect(dialog, &CollectionDialog::addArtistRequested, this, &CollectionAddAll::addArtist);
    connect(dialog, &CollectionDialog::addAlbumRequested, this, &CollectionAddAll::addAlbum);
    // The dialog is the context object of this connection, so the function is dropped with it and
    // never uses a dead pointer.
    connect(this, &CollectionAddAll::artistAdded, dialog, [dialog](const QString &artist) {
        dialog->setInfo(tr("Added all of %1").arg(artist));
    });
    connect(this, &CollectionAddAll::albumAdded, dialog,
            [dialog](const QString &, const QString &album) {
                dialog->setInfo(tr("Added the album %1").arg(album));
            });
    connect(this, &CollectionAddAll::notice, dialog, &CollectionDialog::setInfo);
}
