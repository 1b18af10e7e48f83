#include "controller/covers/coverfetcher.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdlib>
#include <memory>

#include "controller/covers/covercache.h"
#include "controller/covers/coverimage.h"
#include "controller/covers/coverweb.h"
#include "controller/session/requester.h"

// What one answer to readpicture or albumart brought: "size: TOTAL" and one "binary: N"
// chunk, or nothing at all (no picture).
struct CoverChunk {
    long long total = -1;
    QByteArray data;
    int chunks = 0;
    // Something that is not part of such an answer: the answer is not taken.
    bool malformed = false;
};

CoverFetcher::CoverFetcher(QObject *parent) : QObject(parent)
{
    staleTimer.setSingleShot(true);
    staleTimer.setInterval(staleCoverMs);
    connect(&staleTimer, &QTimer::timeout, this,
            [this] { show(QImage(), QByteArray(), QString()); });
}

CoverFetcher::~CoverFetcher()
{
    if (web != nullptr)
        web->cancel();
}

void CoverFetcher::setRequester(Requester *requester)
{
    side = requester;
    attempts.setRequester(requester);
}

bool CoverFetcher::readsPictures() const
{
    return pictureByVersion && (side == nullptr || side->knows("readpicture"));
}

bool CoverFetcher::readsAlbumArt() const
{
    return albumArtByVersion && (side == nullptr || side->knows("albumart"));
}

void CoverFetcher::setCache(CoverCache *covers)
{
    cache = covers;
}

void CoverFetcher::setWeb(CoverWeb *fallback)
{
    if (web != nullptr)
        web->cancel();
    web = fallback;
    if (web != nullptr && !server.isEmpty())
        web->setHost(server.left(server.lastIndexOf(':')));
}

void CoverFetcher::setMaximumSide(int side)
{
    maximumSide = side;
}

// albumart came with protocol version 0.21 and readpicture with 0.22: an older server
// (Mopidy greets as 0.19) is not asked at all, and its web interface is asked instead.
static bool atLeast(const int version[3], int major, int minor)
{
    return version[0] > major || (version[0] == major && version[1] >= minor);
}

void CoverFetcher::resetConnection(const QString &host, int port)
{
    server = host + ":" + QString::number(port);
    int version[3] = {0, 0, 0};
    if (side != nullptr)
        side->serverVersion(version);
    pictureByVersion = atLeast(version, 0, 22);
    albumArtByVersion = atLeast(version, 0, 21);
    withoutCover.clear();
    if (web != nullptr)
        web->setHost(host);
    attempts.renew();
    if (web != nullptr)
        web->cancel();
    if (currentUri.isEmpty())
        return;
    if (!shownImage.isNull())
        staleTimer.start();
    begin();
}

void CoverFetcher::setSong(const QString &uri)
{
    if (uri == currentUri)
        return;
    currentUri = uri;
    attempts.renew();
    if (web != nullptr)
        web->cancel();
    if (uri.isEmpty()) {
        searching = false;
        show(QImage(), QByteArray(), QString());
        return;
    }
    if (!shownImage.isNull())
        staleTimer.start();
    begin();
}

// The keys name the server as well: two servers may hold different songs at one path.
QString CoverFetcher::songKey() const
{
    return server + "|song|" + currentUri;
}

QString CoverFetcher::folderKey() const
{
    if (currentUri.contains("://"))
        return QString();
    const int slash = currentUri.lastIndexOf('/');
    return server + "|folder|" + (slash < 0 ? QString() : currentUri.left(slash));
}

void CoverFetcher::begin()
{
    searching = true;
    reading.clear();
    readingTotal = -1;
    if (withoutCover.contains(currentUri)) {
        noCover();
        return;
    }
    if (cache != nullptr) {
        const QByteArray cached = cache->find(songKey());
        if (!cached.isEmpty()) {
            decode(cached, FromCache, songKey());
            return;
        }
    }
    // A line feed would end the command line early; no server has such a path.
    if (currentUri.contains('\n')) {
        noCover();
        return;
    }
    // Without a side connection nothing is read now; resetConnection() tries again.
    if (side == nullptr || !side->isReady()) {
        giveUp();
        return;
    }
    tryPicture();
}

void CoverFetcher::tryPicture()
{
    if (readsPictures())
        read(ReadPicture, 0);
    else
        afterPicture();
}

// The song file holds no picture: its folder's cover, which an earlier song may have
// brought already.
void CoverFetcher::afterPicture()
{
    reading.clear();
    readingTotal = -1;
    const QString folder = folderKey();
    if (cache != nullptr && !folder.isEmpty()) {
        const QByteArray cached = cache->find(folder);
        if (!cached.isEmpty()) {
            decode(cached, FromCache, folder);
            return;
        }
    }
    tryAlbumArt();
}

void CoverFetcher::tryAlbumArt()
{
    if (readsAlbumArt())
        read(AlbumArt, 0);
    else
        afterAlbumArt();
}

// Neither command gave a cover. A server that knows neither (Mopidy) may serve covers on
// its web interface.
void CoverFetcher::afterAlbumArt()
{
    reading.clear();
    readingTotal = -1;
    if (readsPictures() || readsAlbumArt() || web == nullptr || !web->isEnabled()) {
        noCover();
        return;
    }
    const AnswerEpoch::Stamp asked = attempts.stamp();
    const QString key = songKey();
    QPointer<CoverFetcher> alive(this);
    web->fetch(currentUri, [this, alive, asked, key](const QByteArray &image) {
        if (!alive || !attempts.holds(asked))
            return;
        if (image.isEmpty())
            noCover();
        else
            decode(image, FromServer, key);
    });
}

static long long parseSize(const char *text, size_t length)
{
    if (length == 0 || length > 18)
        return -1;
    long long value = 0;
    for (size_t i = 0; i < length; i++) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

void CoverFetcher::read(Source source, long long offset)
{
    const AnswerEpoch::Stamp asked = attempts.stamp();
    const QByteArray uri = currentUri.toUtf8();
    auto chunk = std::make_shared<CoverChunk>();
    QPointer<CoverFetcher> alive(this);
    Requester::Sender send = [source, uri, offset](MpdConnection *conn) {
        if (source == ReadPicture)
            mpdSendReadPicture(conn, uri.constData(), offset);
        else
            mpdSendAlbumArt(conn, uri.constData(), offset);
    };
    Requester::ItemHandler item = [chunk](const MpdItem &item) {
        if (item.kind == MpdItemBinary) {
            chunk->chunks++;
            if (chunk->data.size() + (long long)item.dataLength > coverByteLimit)
                chunk->malformed = true;
            else
                chunk->data.append(item.data, (qsizetype)item.dataLength);
        } else if (item.kind == MpdItemPair) {
            const QByteArray key(item.key, (qsizetype)item.keyLength);
            if (key == "size")
                chunk->total = parseSize(item.value, item.valueLength);
            if (key == "size" && chunk->total < 0)
                chunk->malformed = true;
            // Other pairs ("type: image/png") say nothing that decoding does not find out.
        } else if (item.kind != MpdItemListOk) {
            chunk->malformed = true;
        }
    };
    Requester::DoneHandler done = [this, alive, asked, source, offset,
                                   chunk](const RequestResult &result) {
        if (alive && attempts.holds(asked))
            chunkRead(source, offset, *chunk, result);
    };
    side->request(send, item, done, true);
}

void CoverFetcher::chunkRead(Source source, long long offset, const CoverChunk &chunk,
                             const RequestResult &result)
{
    auto nothingFrom = [this, source] {
        if (source == ReadPicture)
            afterPicture();
        else
            afterAlbumArt();
    };
    if (!result.ok()) {
        if (!result.refused()) {
            giveUp();
            return;
        }
        // An unknown command stays unknown on this connection, in the server record; any
        // other refusal (no such file, no cover) is about this song only.
        nothingFrom();
        return;
    }
    // readpicture's answer without a picture: a plain "OK".
    if (offset == 0 && chunk.total < 0 && chunk.chunks == 0 && !chunk.malformed) {
        nothingFrom();
        return;
    }
    const long long got = chunk.data.size();
    const bool inStep = !chunk.malformed && chunk.chunks == 1 && chunk.total > 0 &&
                        chunk.total <= coverByteLimit && got > 0 &&
                        (offset == 0 || chunk.total == readingTotal) && offset == reading.size() &&
                        offset + got <= chunk.total;
    if (!inStep) {
        nothingFrom();
        return;
    }
    readingTotal = chunk.total;
    reading.append(chunk.data);
    if (reading.size() < readingTotal) {
        // Asked from this answer's end, the next chunk would go ahead of every request that
        // waits, and a big picture would keep a search that a person typed waiting until its
        // last chunk. Asked from the event loop, it queues behind them.
        const AnswerEpoch::Stamp asked = attempts.stamp();
        QTimer::singleShot(0, this, [this, asked, source] {
            if (attempts.holds(asked) && side != nullptr && side->isReady())
                read(source, reading.size());
            else if (attempts.holds(asked))
                giveUp();
        });
        return;
    }
    const QByteArray picture = reading;
    reading.clear();
    readingTotal = -1;
    // A picture in the song file is the song's own; albumart's is its folder's, which the
    // other songs of the folder share.
    const QString folder = folderKey();
    decode(picture, FromServer, source == AlbumArt && !folder.isEmpty() ? folder : songKey());
}

void CoverFetcher::decode(const QByteArray &bytes, Origin origin, const QString &key)
{
    const AnswerEpoch::Stamp asked = attempts.stamp();
    // The cover already shown (the next song of the same album): nothing to decode.
    if (bytes == shownBytes && !shownImage.isNull()) {
        decoded(asked, bytes, origin, key, shownImage);
        return;
    }
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this,
            [this, watcher, asked, bytes, origin, key] {
                watcher->deleteLater();
                decoded(asked, bytes, origin, key, watcher->result());
            });
    watcher->setFuture(QtConcurrent::run(decodeCover, bytes, maximumSide));
}

void CoverFetcher::decoded(const AnswerEpoch::Stamp &asked, const QByteArray &bytes, Origin origin,
                           const QString &key, const QImage &image)
{
    if (!attempts.holds(asked))
        return;
    if (image.isNull()) {
        // A cached file that is no image is dropped, and the server asked instead; a
        // server's picture that is no image is no cover.
        if (origin == FromCache && cache != nullptr) {
            cache->remove(key);
            cache->remove(songKey());
            begin();
            return;
        }
        noCover();
        return;
    }
    QString file;
    if (cache != nullptr) {
        if (origin == FromServer)
            cache->store(key, bytes);
        if (key != songKey())
            cache->link(songKey(), key);
        file = cache->filePath(songKey());
    }
    searching = false;
    show(image, bytes, file);
}

void CoverFetcher::noCover()
{
    withoutCover.insert(currentUri);
    searching = false;
    show(QImage(), QByteArray(), QString());
}

// The stale timer clears the last song's cover in time.
void CoverFetcher::giveUp()
{
    searching = false;
}

void CoverFetcher::show(const QImage &image, const QByteArray &bytes, const QString &file)
{
    staleTimer.stop();
    const bool imageChanged = bytes != shownBytes || image.isNull() != shownImage.isNull();
    shownBytes = bytes;
    shownImage = image;
    if (imageChanged)
        emit coverChanged(image);
    // Told again for each song, even when the next song of an album shares the file: the
    // lock screen ties the art to the song it was told for.
    if (file != shownFile || currentUri != fileSong) {
        shownFile = file;
        fileSong = currentUri;
        emit coverFileChanged(file);
    }
}
