// The collection browser: the dialog's artist, album and title lists, and adding every song
// of a chosen title to the playlist, on the main connection.
#ifndef KORVO_CONTROLLER_COLLECTIONFLOW_H
#define KORVO_CONTROLLER_COLLECTIONFLOW_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "protocol/mpd.h"

#include "views/collectiondialog.h"
class QWidget;
class Session;

class CollectionFlow : public QObject
{
    Q_OBJECT
public:
    // The dialog is made on first use as a child of `window`, and reports its entries to
    // the window's collectionItemSelected(QString, int), which hands them to itemSelected().
    CollectionFlow(Session *session, QWidget *window, QObject *parent = nullptr);

    // Another server is the current one: the dialog closes and forgets the old one's names.
    void forgetServer();
    // Opens the dialog at the artist list; nothing happens without a connection.
    void show();
    // An entry of the dialog was activated; `role` is its list's level plus one.
    void itemSelected(const QString &str, int role);
    // Appends every song that matches the values that are set, one add per song.
    void addToPlaylist(const QString &artist, const QString &album, const QString &title);

signals:
    // The collection dialog has been built, once, for others to add their entries to it.
    void dialogBuilt(CollectionDialog *dialog);

private:
    using Names = std::function<void(const QStringList &names)>;
    void listArtists(const Names &then);
    void listAlbums(const QString &artist, const Names &then);
    void listTitles(const QString &artist, const QString &album, const Names &then);
    // The list request and the exact find that the lists and the adds share.
    void listNames(int table, bool filtered, const QByteArray &filter, const char *key,
                   const Names &then);
    void findSongs(const QString &artist, const QString &album, const QString &title,
                   const std::function<void(MpdEntity *entity)> &take,
                   const std::function<void(bool found)> &then);
    void addSongs(const QString &artist, const QString &album, const QString &title,
                  const std::function<void(bool added)> &then);
    bool connected() const;

    Session *session;
    QWidget *window;
    CollectionDialog *collectionDialog = nullptr;
    QString selectedAlbum;
    QString selectedArtist;
};

#endif
