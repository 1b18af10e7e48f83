// The covers of the albums a browser page shows: from the covers cache when there, else read
// with albumart on the side connection, a few at a time, and decoded off the GUI thread.
#ifndef KORVO_CONTROLLER_ALBUMCOVERS_H
#define KORVO_CONTROLLER_ALBUMCOVERS_H

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include "controller/session/answerepoch.h"

class CoverCache;
class Requester;
struct RequestResult;

class AlbumCovers : public QObject
{
    Q_OBJECT
public:
    // Reads at once at most this many covers.
    static constexpr int readsAtOnce = 2;
    // The covers' largest side on a row.
    static constexpr int coverSide = 96;

    explicit AlbumCovers(Requester *reads, QObject *parent = nullptr);

    // Not owned; null keeps none.
    void setCache(CoverCache *newCache) { cache = newCache; }
    // The server's "host:port", which the cache's keys name; albumart is tried again.
    void setServer(const QString &server);
    // Drops the covers asked for and not yet given: a new page asks for its own.
    void clear();
    // The cover of the album whose song is `uri`, for the page's row.
    void request(int row, const QByteArray &uri);

signals:
    void coverReady(int row, const QImage &cover);

private:
    void startNext();
    void readChunk(int row, const QByteArray &uri, const QString &key, QByteArray bytes);
    void decode(int row, const QByteArray &bytes);
    void finished();
    QString keyOf(const QByteArray &uri) const;

    Requester *reads;
    CoverCache *cache = nullptr;
    QString server;
    // A new page, or a new connection, drops the covers asked for before.
    AnswerEpoch pages;
    int running = 0;
    QList<QPair<int, QByteArray>> waiting;
    // Folders found to have no cover on this connection.
    QSet<QString> withoutCover;
};

#endif
