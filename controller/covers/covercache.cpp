#include "controller/covers/covercache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controller/covers/coverimage.h"

// The covers kept in memory as well: a few screens' worth.
static const int memoryBytes = 4 * 1024 * 1024;
static const char linkSuffix[] = "link";
// A file being written has this name until it is renamed into place; one that a crash left
// behind is removed at the next start.
static const char incomingPrefix[] = ".incoming-";

// Opens one of the cache's files for reading, never through a symbolic link and never
// waiting on anything but a plain file (a FIFO planted under a cover's name): -1 otherwise.
static int openEntry(const QString &path, int flags = O_RDONLY)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole file, when it is a plain file of at most `limit` bytes; false otherwise, also
// for one that grows past the bound while it is read.
static bool readEntry(const QString &path, qint64 limit, QByteArray *bytes)
{
    const int fd = openEntry(path);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && info.st_size <= limit;
    QByteArray read;
    if (ok) {
        read.resize((qsizetype)info.st_size + 1);
        qsizetype got = 0;
        while (got < read.size()) {
            const ssize_t n = ::read(fd, read.data() + got, (size_t)(read.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += n;
        }
        // A byte more than the size said: the file grew meanwhile.
        ok = ok && got <= limit && got < read.size();
        read.truncate(got);
    }
    ::close(fd);
    if (ok)
        *bytes = read;
    return ok;
}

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
// A symbolic link under a cover's name is removed unread, as is a cover larger than a cover
// may be: the cache's files are its own, written by this class alone.
void CoverCache::scan()
{
    static const QRegularExpression name("^([0-9a-f]{40})\\.([a-z0-9]{1,8})$");
    const QFileInfoList files =
        QDir(dir).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        const QString fileName = file.fileName();
        if (fileName.startsWith(QLatin1String(incomingPrefix))) {
            QFile::remove(file.filePath());
            continue;
        }
        const QRegularExpressionMatch match = name.match(fileName);
        if (!match.hasMatch())
            continue;
        struct stat info;
        if (lstat(QFile::encodeName(file.filePath()).constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size > coverByteLimit)) {
            QFile::remove(file.filePath());
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        Entry entry;
        entry.fileName = fileName;
        entry.size = info.st_size;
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
    QByteArray named;
    if (!readEntry(dir + "/" + found->fileName, 40, &named))
        return QString();
    const QString target = QString::fromLatin1(named);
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
        // Bounded as a server's picture is: a file that grew past it is no cover of ours.
        if (!readEntry(dir + "/" + entries.value(target).fileName, coverByteLimit, &bytes)) {
            drop(target);
            if (target != hash)
                drop(hash);
            return QByteArray();
        }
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

// Written to a new file of the folder's own and renamed into place: a reader never sees half
// a cover, and whatever stood under the name (a symbolic link planted there) is replaced
// rather than followed.
static bool writeAside(const QString &dir, const QString &fileName, const QByteArray &bytes)
{
    QByteArray incoming = QFile::encodeName(dir + "/" + incomingPrefix + "XXXXXX");
    const int fd = mkostemp(incoming.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, (size_t)(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool closed = ::close(fd) == 0;
    if (written != bytes.size() || !closed ||
        ::rename(incoming.constData(), QFile::encodeName(dir + "/" + fileName).constData()) != 0) {
        ::unlink(incoming.constData());
        return false;
    }
    return true;
}

bool CoverCache::writeFile(const QString &hash, const QString &fileName, const QByteArray &bytes,
                           bool isLink)
{
    if (!QDir().mkpath(dir) || !writeAside(dir, fileName, bytes))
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
    // Through the file itself, never through a link put in its place.
    const int fd = openEntry(dir + "/" + found->fileName);
    if (fd < 0)
        return;
    const struct timespec times[2] = {
        {0, UTIME_OMIT}, {(time_t)(found->used / 1000), (long)(found->used % 1000) * 1000000L}};
    futimens(fd, times);
    ::close(fd);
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
