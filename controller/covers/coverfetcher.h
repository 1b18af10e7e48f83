// The current song's cover: from the cache, else read over the side connection (the picture
// in the song file, then the cover file in its folder), else from Mopidy's web interface;
// decoded off the GUI thread.
#ifndef KORVO_CONTROLLER_COVERFETCHER_H
#define KORVO_CONTROLLER_COVERFETCHER_H

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "controller/session/answerepoch.h"

class CoverCache;
class CoverWeb;
class Requester;
struct CoverChunk;
struct RequestResult;

class CoverFetcher : public QObject
{
    Q_OBJECT
public:
    // How long the last song's cover may stay while the new song's is not known yet, so
    // that songs of one album do not make the cover blink.
    static constexpr int staleCoverMs = 1000;
    // The largest side of the images given out, unless setMaximumSide says otherwise.
    static constexpr int defaultMaximumSide = 1024;

    explicit CoverFetcher(QObject *parent = nullptr);
    ~CoverFetcher() override;

    // The side connection that the reads go through, never the main one. Not owned: set it
    // to null before the requester goes away.
    void setRequester(Requester *side);
    // Where covers are kept across songs and runs; not owned, null keeps none.
    void setCache(CoverCache *cache);
    // The web fallback, asked only when the server knows neither cover command; not owned,
    // null asks nothing. The fetcher gives it the server's host.
    void setWeb(CoverWeb *web);
    // Larger pictures are scaled down smoothly to this many pixels on their longer side.
    void setMaximumSide(int side);

    // A new connection to this server has been greeted: the cover commands that its
    // protocol version has (the requester's serverVersion) are tried again, every song may
    // be read again, and the current song's cover is looked for anew.
    void resetConnection(const QString &host, int port);
    // The current song changed: its file URI, empty when there is none (stopped with an
    // empty queue, disconnected). The same URI again changes nothing, so calling it on
    // every status is fine.
    void setSong(const QString &uri);

    QString song() const { return currentUri; }
    // The current song's cover, null while it has none.
    QImage cover() const { return shownImage; }
    // The cache's file of the current song's cover, empty while there is none.
    QString coverFile() const { return shownFile; }
    // True while the current song's cover is being looked for: a read, a web request or a
    // decoding is under way.
    bool isSearching() const { return searching; }
    // False once the server has refused the command as unknown, or when its version is too
    // old for it, until resetConnection().
    bool readsPictures() const;
    bool readsAlbumArt() const;

signals:
    // The current song's cover, decoded and at most the maximum side; a null image when it
    // has none. Emitted only when what is shown changes.
    void coverChanged(const QImage &cover);
    // The cache's file of the current song's cover, for the lock screen's art; empty when
    // there is none. Emitted when the file changes, and once for each new song whose search
    // has ended, even when it shares the last song's file.
    void coverFileChanged(const QString &path);

private:
    enum Source { ReadPicture, AlbumArt };
    enum Origin { FromCache, FromServer };

    QString songKey() const;
    // The key of the song's folder, whose cover albumart gives; empty for a song that has
    // no folder (a stream).
    QString folderKey() const;
    void begin();
    void tryPicture();
    void afterPicture();
    void tryAlbumArt();
    void afterAlbumArt();
    void read(Source source, long long offset);
    void chunkRead(Source source, long long offset, const CoverChunk &chunk,
                   const RequestResult &result);
    void decode(const QByteArray &bytes, Origin origin, const QString &key);
    void decoded(const AnswerEpoch::Stamp &asked, const QByteArray &bytes, Origin origin,
                 const QString &key, const QImage &image);
    void noCover();
    // The search ends without an answer (no side connection, or it failed): nothing is
    // known about the song, and the next connection looks again.
    void giveUp();
    void show(const QImage &image, const QByteArray &bytes, const QString &file);

    Requester *side = nullptr;
    CoverCache *cache = nullptr;
    CoverWeb *web = nullptr;
    int maximumSide = defaultMaximumSide;
    QString server;
    // What the server's protocol version allows; the server record says what it refused.
    bool pictureByVersion = true;
    bool albumArtByVersion = true;
    QString currentUri;
    bool searching = false;
    // Every new song or connection starts a new attempt; answers to an older one are dropped.
    AnswerEpoch attempts;
    // The songs found to have no cover on this connection.
    QSet<QString> withoutCover;
    // The picture being read: the bytes so far and the size the server announced.
    QByteArray reading;
    long long readingTotal = -1;
    QByteArray shownBytes;
    QImage shownImage;
    QString shownFile;
    // The song that shownFile was last told for.
    QString fileSong;
    QTimer staleTimer;
};

#endif
