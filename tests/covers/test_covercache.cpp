// Tests of the cover cache: files that survive a restart, links from a song to its folder's
// cover, and the bound with the least recently used going first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "controller/covers/covercache.h"
#include "controller/covers/coverimage.h"
#include "tests/app/coverpictures.h"

namespace
{

QByteArray picture(QColor colour, quint32 seed = 1)
{
    return QByteArray::fromStdString(coverFile(colour, 64, seed));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CoverCache, StoresAFileNamedAfterItsFormatAndFindsItAgainAfterARestart)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/covers";
    const QByteArray red = picture(Qt::red);
    const QByteArray jpeg = QByteArray::fromStdString(encoded(coverImage(Qt::blue), "JPEG"));
    {
        CoverCache cache(folder);
        EXPECT_TRUE(cache.find("song").isEmpty());
        EXPECT_TRUE(cache.filePath("song").isEmpty());
        ASSERT_TRUE(cache.store("song", red));
        ASSERT_TRUE(cache.store("other", jpeg));
        EXPECT_EQ(cache.find("song"), red);
        EXPECT_TRUE(cache.filePath("song").endsWith(".png"));
        EXPECT_TRUE(cache.filePath("other").endsWith(".jpg"));
        EXPECT_TRUE(QFileInfo(cache.filePath("song")).isAbsolute());
        EXPECT_EQ(readAll(cache.filePath("song")), red);
        EXPECT_EQ(cache.size(), red.size() + jpeg.size());
    }
    CoverCache again(folder);
    EXPECT_TRUE(again.contains("song"));
    EXPECT_EQ(again.find("song"), red);
    EXPECT_EQ(again.find("other"), jpeg);
    EXPECT_EQ(again.size(), red.size() + jpeg.size());
    EXPECT_FALSE(again.contains("neither"));
}

TEST(CoverCache, ANewCoverForAKeyReplacesTheOldOne)
{
    QTemporaryDir dir;
    CoverCache cache(dir.path());
    const QByteArray red = picture(Qt::red);
    const QByteArray jpeg = QByteArray::fromStdString(encoded(coverImage(Qt::blue), "JPEG"));
    cache.store("song", red);
    cache.store("song", jpeg);
    EXPECT_EQ(cache.find("song"), jpeg);
    EXPECT_EQ(cache.size(), jpeg.size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    cache.remove("song");
    EXPECT_FALSE(cache.contains("song"));
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(CoverCache, ASongLinksToItsFolderCoverUntilThatIsGone)
{
    QTemporaryDir dir;
    const QByteArray blue = picture(Qt::blue);
    {
        CoverCache cache(dir.path());
        EXPECT_FALSE(cache.link("song", "folder"));
        cache.store("folder", blue);
        ASSERT_TRUE(cache.link("song", "folder"));
        EXPECT_EQ(cache.find("song"), blue);
        EXPECT_EQ(cache.filePath("song"), cache.filePath("folder"));
    }
    CoverCache again(dir.path());
    EXPECT_EQ(again.find("song"), blue);
    again.remove("folder");
    EXPECT_FALSE(again.contains("song"));
    EXPECT_TRUE(again.find("song").isEmpty());
    EXPECT_TRUE(again.filePath("song").isEmpty());
    // The link that led nowhere is gone too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(CoverCache, StaysWithinItsBoundByDroppingTheLeastRecentlyUsed)
{
    QTemporaryDir dir;
    // Covers of one size; the cache does not look inside them.
    std::vector<QByteArray> covers;
    for (int i = 0; i < 4; i++)
        covers.push_back(QByteArray(10000, char('a' + i)));
    // Room for three covers, not four.
    const qint64 limit = 35000;
    CoverCache cache(dir.path(), limit);
    cache.store("0", covers[0]);
    cache.store("1", covers[1]);
    cache.store("2", covers[2]);
    // Using the first makes the second the least recently used.
    EXPECT_FALSE(cache.find("0").isEmpty());
    cache.store("3", covers[3]);
    EXPECT_LE(cache.size(), limit);
    EXPECT_TRUE(cache.contains("0"));
    EXPECT_FALSE(cache.contains("1"));
    EXPECT_TRUE(cache.contains("2"));
    EXPECT_TRUE(cache.contains("3"));

    qint64 onDisk = 0;
    for (const QFileInfo &file : QDir(dir.path()).entryInfoList(QDir::Files))
        onDisk += file.size();
    EXPECT_EQ(onDisk, cache.size());

    // A cover larger than the whole bound is not kept, and drops nothing.
    EXPECT_FALSE(cache.store("huge", QByteArray(int(limit) + 1, 'x')));
    EXPECT_TRUE(cache.contains("0"));
}

TEST(CoverCache, TheOrderOfUseSurvivesARestart)
{
    QTemporaryDir dir;
    const QByteArray a = picture(Qt::red, 1);
    const QByteArray b = picture(Qt::green, 2);
    const QByteArray c = picture(Qt::blue, 3);
    {
        CoverCache cache(dir.path());
        cache.store("a", a);
        cache.store("b", b);
        cache.store("c", c);
        cache.find("a");
    }
    // The next run's bound leaves room for two: "b" was used longest ago.
    CoverCache again(dir.path(), a.size() + c.size());
    EXPECT_TRUE(again.contains("a"));
    EXPECT_FALSE(again.contains("b"));
    EXPECT_TRUE(again.contains("c"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(CoverCache, LeavesOtherFilesInItsFolderAlone)
{
    QTemporaryDir dir;
    QFile stray(dir.path() + "/notes.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write(QByteArray(1000, 'n'));
    stray.close();
    CoverCache cache(dir.path(), 10);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(QFile::exists(dir.path() + "/notes.txt"));
}

// The name of the key's cover file in the folder, as the cache gives it.
QString entryName(const QString &key, const char *suffix = "png")
{
    return QString::fromLatin1(
               QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           "." + suffix;
}

bool isSymLink(const QString &path)
{
    struct stat info;
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Links planted in the folder under a cover's name, dangling or to an image elsewhere: the
// cache neither writes through them nor reads them, and takes them away.
TEST(CoverCache, PlantedLinksAreNeitherFollowedNorRead)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString folder = dir.path() + "/covers";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray red = picture(Qt::red);
    const QByteArray blue = picture(Qt::blue);
    const QString outsideImage = elsewhere.path() + "/photo.png";
    {
        QFile file(outsideImage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(blue);
    }
    const QDateTime outsideTime = QDateTime::fromSecsSinceEpoch(1000000000);
    {
        QFile file(outsideImage);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(outsideTime, QFileDevice::FileModificationTime));
    }
    const QString dangling = elsewhere.path() + "/created.png";
    ASSERT_TRUE(QFile::link(dangling, folder + "/" + entryName("dangling")));
    ASSERT_TRUE(QFile::link(outsideImage, folder + "/" + entryName("outside")));
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/gone", folder + "/" + entryName("a", "link")));

    CoverCache cache(folder);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_FALSE(cache.contains("outside"));
    EXPECT_TRUE(cache.find("outside").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + entryName("outside")));
    EXPECT_FALSE(isSymLink(folder + "/" + entryName("dangling")));
    EXPECT_FALSE(isSymLink(folder + "/" + entryName("a", "link")));

    // A link put in place of a stored cover while the cache runs: the next store replaces it,
    // and a use never reaches the image it points to.
    ASSERT_TRUE(cache.store("dangling", red));
    ASSERT_TRUE(cache.store("outside", red));
    ASSERT_TRUE(QFile::remove(folder + "/" + entryName("dangling")));
    ASSERT_TRUE(QFile::link(dangling, folder + "/" + entryName("dangling")));
    ASSERT_TRUE(cache.store("dangling", red));
    EXPECT_FALSE(QFileInfo::exists(dangling));
    EXPECT_FALSE(isSymLink(folder + "/" + entryName("dangling")));
    EXPECT_EQ(readAll(folder + "/" + entryName("dangling")), red);

    ASSERT_TRUE(QFile::remove(folder + "/" + entryName("outside")));
    ASSERT_TRUE(QFile::link(outsideImage, folder + "/" + entryName("outside")));
    cache.find("outside");
    CoverCache again(folder);
    EXPECT_TRUE(again.find("outside").isEmpty());
    EXPECT_EQ(again.find("dangling"), red);
    EXPECT_EQ(readAll(outsideImage), blue);
    EXPECT_EQ(QFileInfo(outsideImage).lastModified(), outsideTime);
    EXPECT_FALSE(QFileInfo::exists(dangling));
    // Nothing of the writing is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

// A cover file grown past what a server's picture may be is removed, not read: at the start
// and when it grows while the cache runs.
TEST(CoverCache, AFileLargerThanACoverIsRemovedUnread)
{
    QTemporaryDir dir;
    const QByteArray red = picture(Qt::red);
    const QString path = dir.path() + "/" + entryName("grows");
    auto grow = [&path] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.resize(coverByteLimit + 1));
    };
    {
        CoverCache cache(dir.path(), 100 * 1024 * 1024);
        ASSERT_TRUE(cache.store("grows", red));
        ASSERT_TRUE(cache.store("stays", picture(Qt::green)));
    }
    grow();
    {
        CoverCache cache(dir.path(), 100 * 1024 * 1024);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(cache.contains("grows"));
        EXPECT_TRUE(cache.contains("stays"));
        ASSERT_TRUE(cache.store("grows", red));
    }
    CoverCache cache(dir.path(), 100 * 1024 * 1024);
    grow();
    EXPECT_TRUE(cache.find("grows").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(cache.contains("grows"));
    EXPECT_EQ(cache.find("stays"), picture(Qt::green));
}

// A folder that cannot be written: nothing is stored and nothing breaks; what is there
// stays readable.
TEST(CoverCache, AFolderThatCannotBeWrittenStoresNothing)
{
    QTemporaryDir dir;
    QFile plain(dir.path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    CoverCache underAFile(dir.path() + "/plain/covers");
    EXPECT_FALSE(underAFile.store("song", picture(Qt::red)));
    EXPECT_TRUE(underAFile.find("song").isEmpty());

    const QString folder = dir.path() + "/covers";
    const QByteArray red = picture(Qt::red);
    {
        CoverCache cache(folder);
        ASSERT_TRUE(cache.store("kept", red));
    }
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
    CoverCache cache(folder);
    EXPECT_EQ(cache.find("kept"), red);
    // The superuser writes anyway; anyone else is refused.
    if (access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        EXPECT_FALSE(cache.store("song", picture(Qt::blue)));
        EXPECT_TRUE(cache.find("song").isEmpty());
        EXPECT_EQ(cache.find("kept"), red);
    }
    chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              cache.contains("song") ? 2 : 1);
}

TEST(CoverCache, LivesInTheUsersCacheFolder)
{
    EXPECT_EQ(CoverCache::defaultFolder(),
              QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/covers");
    EXPECT_EQ(CoverCache::defaultLimit, 50 * 1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Lumeth");
    QCoreApplication::setApplicationName("korvo");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
