/*
 * Fetches album covers for page rows through a queue with a limited number of running jobs. A
 * request waits until a slot is free, then is served from the cache or read piece by piece,
 * decoded in a worker thread and announced with coverReady. A started job ends in finished(),
 * which frees its slot and starts the next, unless clear() has made its stamp stale and zeroed the
 * count itself.
 */
#include "controller/browser/albumcovers.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>
#include <memory>

#include "controller/browser/wirelines.h"
#include "controller/covers/covercache.h"
#include "controller/covers/coverimage.h"
#include "controller/session/answeritems.h"
#include "controller/session/refusaltext.h"
#include "controller/session/requester.h"

namespace
{

// What one albumart answer brought: a piece of the picture and the size of the whole. The item
// handler fills it and the result handler reads it.
struct Chunk {
    QByteArray data;
    long long total = -1;
    bool malformed = false;
};

} // namespace

AlbumCovers::AlbumCovers(Requester *reads, QObject *parent)
    : QObject(parent), reads(reads), pages(reads)
{
}

void AlbumCovers::setServer(const QString &name)
{
    server = name;
    withoutCover.clear();
    clear();
}

void AlbumCovers::clear()
{
    // The new stamp and the zeroed count belong together: answers still on their way find their
    // stamp stale and return without calling finished(), so they cannot lower the new page's
    // count.
    pages.renew();
    running = 0;
    waiting.clear();
}

// A folder's cover, as the current song's covers keep them: songs of an album share it.
QString AlbumCovers::keyOf(const QByteArray &uri) const
{
    // With the server "host:6600", "Band/Album/01.flac" gives "host:6600|folder|Band/Album"; a
    // song without a slash gets an empty folder part.
    const QString path = QString::fromUtf8(uri);
    const int slash = path.lastIndexOf('/');
    return server + "|folder|" + (slash < 0 ? QString() : path.left(slash));
}

void AlbumCovers::request(int row, const QByteArray &uri)
{
    if (uri.contains("://"))
        return;
    waiting.append({row, uri});
    startNext();
}

void AlbumCovers::startNext()
{
    while (running < readsAtOnce && !waiting.isEmpty()) {
        const QPair<int, QByteArray> next = waiting.takeFirst();
        const QString key = keyOf(next.second);
        if (withoutCover.contains(key))
            continue;
        const QByteArray cached = cache != nullptr ? cache->find(key) : QByteArray();
        if (!cached.isEmpty()) {
            running++;
            decode(next.first, cached);
            continue;
        }
        // The request is dropped, not put back: the row stays without a cover until it is asked
        // for again.
        if (!reads->knows("albumart") || !reads->isReady())
            continue;
        running++;
        readChunk(next.first, next.second, key, QByteArray());
    }
}

void AlbumCovers::readChunk(int row, const QByteArray &uri, const QString &key, QByteArray bytes)
{
    // The offset is the number of bytes held so far: a picture of 20000 bytes that comes in pieces
    // of 8192 is asked for at 0, 8192 and 16384.
    const QByteArray line = commandLine("albumart", {uri, QByteArray::number(bytes.size())});
    if (line.isEmpty()) {
        finished();
        return;
    }
    auto chunk = std::make_shared<Chunk>();
    QPointer<AlbumCovers> self(this);
    const AnswerEpoch::Stamp asked = pages.stamp();
    reads->command(
        line,
        [chunk](const MpdItem &item) {
            if (item.kind == MpdItemBinary) {
                chunk->data.append(item.data, (qsizetype)item.dataLength);
            } else if (itemHasKey(item, "size")) {
                bool ok = false;
                chunk->total = itemBytes(item).toLongLong(&ok);
                if (!ok || chunk->total < 0 || chunk->total > coverByteLimit)
                    chunk->malformed = true;
            }
        },
        [self, asked, row, uri, key, bytes, chunk](const RequestResult &result) mutable {
            if (self == nullptr || !self->pages.holds(asked))
                return;
            // An empty piece counts as a failure; otherwise the offset would stand still and the
            // same piece could be asked for without end.
            if (!result.ok() || chunk->malformed || chunk->data.isEmpty()) {
                // An unknown command stays in the record for the connection.
                if (result.refused() && !result.unknownCommand())
                    self->withoutCover.insert(key);
                self->finished();
                return;
            }
            bytes += chunk->data;
            // Without a size line total stays -1, so the first piece counts as the whole picture.
            if (bytes.size() < chunk->total) {
                self->readChunk(row, uri, key, bytes);
                return;
            }
            if (self->cache != nullptr)
                self->cache->store(key, bytes);
            self->decode(row, bytes);
        },
        true);
}

void AlbumCovers::decode(int row, const QByteArray &bytes)
{
    auto *watcher = new QFutureWatcher<QImage>(this);
    const AnswerEpoch::Stamp asked = pages.stamp();
    // Connected before the future is set, so that a quick decode cannot finish unheard.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, asked, row] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (!pages.holds(asked))
            return;
        if (!image.isNull())
            emit coverReady(row, image);
        finished();
    });
    watcher->setFuture(QtConcurrent::run(decodeCover, bytes, (int)coverSide));
}

void AlbumCovers::finished()
{
    if (running > 0)
        running--;
    startNext();
}
