// The covers read so far, in memory and on disk, bounded, so that a cover crosses the network
// once and survives a restart.
#ifndef KORVO_CONTROLLER_COVERCACHE_H
#define KORVO_CONTROLLER_COVERCACHE_H

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QString>

// Each cover is one file in the cache's folder, named after a hash of its key; a key may
// instead name another key's cover (a song whose cover is its folder's), as a small link
// file. The least recently used files go first once the files take more than the bound. A
// file's modification time is its last use, so the order survives a restart.
class CoverCache
{
public:
    static constexpr qint64 defaultLimit = 50 * 1024 * 1024;

    // The cache in the given folder, which is made when the first cover is stored.
    explicit CoverCache(const QString &folder = defaultFolder(), qint64 limit = defaultLimit);
    CoverCache(const CoverCache &) = delete;
    CoverCache &operator=(const CoverCache &) = delete;

    // "covers" in the user's cache folder (QStandardPaths::CacheLocation).
    static QString defaultFolder();

    // The cover stored under the key, or under the key it links to; empty when there is none.
    // A hit counts as a use.
    QByteArray find(const QString &key);
    bool contains(const QString &key) const;
    // The file that holds the key's cover, empty when there is none: for other programs
    // that show the cover (the lock screen).
    QString filePath(const QString &key) const;
    // Stores the cover under the key, replacing what the key named, and evicts the least
    // recently used files while the cache is over its bound. A cover larger than the bound
    // is not stored. False when nothing was stored.
    bool store(const QString &key, const QByteArray &bytes);
    // Lets the key name the cover stored under `target`; false when there is none.
    bool link(const QString &key, const QString &target);
    // Forgets the key's cover or link (a cover that turned out to be no image).
    void remove(const QString &key);

    QString folder() const { return dir; }
    qint64 limit() const { return byteLimit; }
    void setLimit(qint64 limit);
    // The bytes that the cache's files take.
    qint64 size() const { return total; }

private:
    struct Entry {
        QString fileName;
        qint64 size = 0;
        // The last use, in milliseconds since the epoch: the file's modification time.
        qint64 used = 0;
        bool isLink = false;
    };

    static QString hashOf(const QString &key);
    void scan();
    // The hash of the cover that the key's entry holds or links to, empty when none.
    QString resolve(const QString &hash) const;
    bool writeFile(const QString &hash, const QString &fileName, const QByteArray &bytes,
                   bool isLink);
    void touch(const QString &hash);
    void drop(const QString &hash);
    void evict();
    qint64 nextUse();

    QString dir;
    qint64 byteLimit;
    qint64 total = 0;
    qint64 lastUse = 0;
    QHash<QString, Entry> entries;
    // The covers used last, so that a song played again is not read from disk.
    QCache<QString, QByteArray> memory;
};

#endif
