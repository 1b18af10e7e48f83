// Adding every song of an artist, or of one album of an artist, from the collection browser:
// findadd, or on a server without it, find and then one command list of adds.
#ifndef KORVO_CONTROLLER_COLLECTIONADDALL_H
#define KORVO_CONTROLLER_COLLECTIONADDALL_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class CollectionDialog;
class Requester;
struct RequestResult;

class CollectionAddAll : public QObject
{
    Q_OBJECT
public:
    // The adds go through `actions` (the main connection); the fallback's find goes through
    // `reads` (the side connection) while it is ready, else through `actions`.
    explicit CollectionAddAll(Requester *actions, Requester *reads = nullptr,
                              QObject *parent = nullptr);

    // False once the server said it does not know findadd, for this connection: the record
    // begins anew with the next one, which tries findadd again.
    bool usesFindAdd() const;

    // Wires the dialog's "Add all" to this flow, and tells what was added on its line.
    void bind(CollectionDialog *dialog);

public slots:
    void addArtist(const QString &artist);
    void addAlbum(const QString &artist, const QString &album);

signals:
    // The songs were added.
    void artistAdded(QString artist);
    void albumAdded(QString artist, QString album);
    // Why nothing or not everything was added, for the user.
    void notice(QString text);

private:
    void addSongs(const QString &artist, const QString &album, bool wholeArtist);
    void findThenAdd(const QString &artist, const QString &album, bool wholeArtist);
    void refused(const QString &artist, const QString &album, bool wholeArtist,
                 const RequestResult &result);
    void tellAdded(const QString &artist, const QString &album, bool wholeArtist);

    Requester *actions;
    Requester *reads;
};

#endif
