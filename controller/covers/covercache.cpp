#include "controller/covers/covercache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

// The covers kept in memory as well: a few screens' worth.
static const int memoryBytes = 4 * 1024 * 1024;
static const char linkSuffix[] = "link";

CoverCache::CoverCache(const QString &folder, qint64 limit)
    : dir(folder), byteLimit(limit), memory(memoryBytes)
{
    scan();
}

QString CoverCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/covers";
}

QString CoverCache::hashOf(const QString &key)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Takes the files that an earlier run left; anything else in the folder is not the cache's.
void CoverCache::scan()
{
    static const QRegularExpression name("^([0-9a-f]{40})\\.([a-z0-9]{1,8})$");
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch match = name.match(file.fileName());
        if (!match.hasMatch())
            continue;
        Entry entry;
        entry.fileName = file.fileName();
        entry.size = file.size();
        entry.used = file.lastModified().toMSecsSinceEpoch();
        entry.isLink = match.captured(2) == linkSuffix;
        const QString hash = match.captured(1);
        // Two files for one key (a crash between writing one and removing the other): the
        // newer one stands.
        auto found = entries.find(hash);
        if (found != entries.end()) {
            const bool keepFound = found->used > entry.used;
            QFile::remove(dir + "/" + (keepFound ? entry.fileName : found->fileName));
            if (keepFound)
                continue;
            total -= found->size;
        }
        entries.insert(hash, entry);
        total += entry.size;
        lastUse = std::max(lastUse, entry.used);
    }
    evict();
}

QString CoverCache::resolve(const QString &hash) const
{
    auto found = entries.constFind(hash);
    if (found == entries.constEnd())
        return QString();
    if (!found->isLink)
        return hash;
    QFile file(dir + "/" + found->fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString target = QString::fromLatin1(file.read(40));
    auto targetEntry = entries.constFind(target);
    // A link names a cover, never another link.
    if (targetEntry == entries.constEnd() || targetEntry->isLink)
        return QString();
    return target;
}

QByteArray CoverCache::find(const QString &key)
{
    const QString hash = hashOf(key);
    const QString target = resolve(hash);
    if (target.isEmpty()) {
        // A link whose cover has been evicted leads nowhere any more.
        if (entries.contains(hash))
            drop(hash);
        return QByteArray();
    }
    QByteArray bytes;
    if (const QByteArray *kept = memory.object(target)) {
        bytes = *kept;
    } else {
        QFile file(dir + "/" + entries.value(target).fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            drop(target);
            return QByteArray();
        }
        bytes = file.readAll();
        memory.insert(target, new QByteArray(bytes),
                      int(std::min<qint64>(bytes.size(), memoryBytes)));
    }
    touch(target);
    if (target != hash)
        touch(hash);
    return bytes;
}

bool CoverCache::contains(const QString &key) const
{
    return !resolve(hashOf(key)).isEmpty();
}

QString CoverCache::filePath(const QString &key) const
{
    const QString target = resolve(hashOf(key));
    if (target.isEmpty())
        return QString();
    return QDir(dir).absoluteFilePath(entries.value(target).fileName);
}

// The file's name ends in its format, so that a program given the path knows what it holds.
static QString suffixFor(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    static const QRegularExpression plain("^[a-z0-9]{1,8}$");
    if (format.isEmpty() || format == linkSuffix ||
        !plain.match(QString::fromLatin1(format)).hasMatch())
        return "img";
    return QString::fromLatin1(format == "jpeg" ? QByteArray("jpg") : format);
}

bool CoverCache::store(const QString &key, const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > byteLimit)
        return false;
    const QString hash = hashOf(key);
    if (!writeFile(hash, hash + "." + suffixFor(bytes), bytes, false))
        return false;
    memory.insert(hash, new QByteArray(bytes), int(std::min<qint64>(bytes.size(), memoryBytes)));
    evict();
    return entries.contains(hash);
}

bool CoverCache::link(const QString &key, const QString &target)
{
    const QString hash = hashOf(key);
    const QString targetHash = resolve(hashOf(target));
    if (targetHash.isEmpty() || targetHash == hash)
        return false;
    if (!writeFile(hash, hash + "." + linkSuffix, targetHash.toLatin1(), true))
        return false;
    touch(targetHash);
    evict();
    return entries.contains(hash);
}

void CoverCache::remove(const QString &key)
{
    const QString hash = hashOf(key);
    if (entries.contains(hash))
        drop(hash);
}

void CoverCache::setLimit(qint64 limit)
{
    byteLimit = limit;
    evict();
}

bool CoverCache::writeFile(const QString &hash, const QString &fileName, const QByteArray &bytes,
                           bool isLink)
{
    if (!QDir().mkpath(dir))
        return false;
    // Written aside and renamed into place: a reader never sees half a cover.
    QSaveFile file(dir + "/" + fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    auto found = entries.find(hash);
    if (found != entries.end()) {
        if (found->fileName != fileName)
            QFile::remove(dir + "/" + found->fileName);
        total -= found->size;
        memory.remove(hash);
    }
    Entry entry;
    entry.fileName = fileName;
    entry.size = bytes.size();
    entry.isLink = isLink;
    entries.insert(hash, entry);
    total += entry.size;
    touch(hash);
    return true;
}

// Each use is later than every earlier one, even within one millisecond of the clock.
qint64 CoverCache::nextUse()
{
    lastUse = std::max(QDateTime::currentMSecsSinceEpoch(), lastUse + 1);
    return lastUse;
}

void CoverCache::touch(const QString &hash)
{
    auto found = entries.find(hash);
    if (found == entries.end())
        return;
    found->used = nextUse();
    QFile file(dir + "/" + found->fileName);
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(found->used),
                         QFileDevice::FileModificationTime);
}

void CoverCache::drop(const QString &hash)
{
    auto found = entries.find(hash);
    if (found == entries.end())
        return;
    QFile::remove(dir + "/" + found->fileName);
    total -= found->size;
    entries.erase(found);
    memory.remove(hash);
}

void CoverCache::evict()
{
    while (total > byteLimit && !entries.isEmpty()) {
        auto oldest =
            std::min_element(entries.begin(), entries.end(),
                             [](const Entry &a, const Entry &b) { return a.used < b.used; });
        drop(oldest.key());
    }
}
