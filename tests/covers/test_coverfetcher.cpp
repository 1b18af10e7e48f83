// Tests of reading the current song's cover over the side connection: every chunk, once
// per song, the refusals, broken pictures, and decoding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "controller/covers/covercache.h"
#include "controller/covers/coverfetcher.h"
#include "controller/covers/coverimage.h"
#include "tests/app/coverpictures.h"
#include "tests/app/eventloop.h"
#include "tests/app/scriptedrequester.h"
#include "tests/support/fakecovers.h"

namespace
{

const std::string songA = "Artist/Album/01 First.flac";
const std::string songB = "Artist/Album/02 Second.flac";
const std::string songC = "Other/Record/01 Third.ogg";

std::string quotedLine(const std::string &command, const std::string &uri, size_t offset)
{
    return command + " \"" + uri + "\" \"" + std::to_string(offset) + "\"";
}

class CoverFetcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cache = std::make_unique<CoverCache>(dir.path());
        fetcher.setRequester(&side);
        fetcher.setCache(cache.get());
        fetcher.resetConnection("mpd.test", 6600);
        QObject::connect(&fetcher, &CoverFetcher::coverChanged,
                         [this](const QImage &image) { shown.push_back(image); });
    }

    std::string reply(const std::string &line)
    {
        if (refuse)
            if (std::string answer = refuse(line); !answer.empty())
                return answer;
        std::string answer;
        if (covers.answer(line, &answer))
            return answer;
        return "OK\n";
    }

    // Sets the song and waits until its search has ended, however it ended.
    void play(const std::string &uri)
    {
        fetcher.setSong(QString::fromStdString(uri));
        ASSERT_TRUE(runUntil([&] { return !fetcher.isSearching(); }, 20000));
    }

    QTemporaryDir dir;
    FakeCovers covers;
    // Answers a line before the covers do, when it returns a text.
    std::function<std::string(const std::string &)> refuse;
    ScriptedRequester side{[this](const std::string &line) { return reply(line); }};
    std::unique_ptr<CoverCache> cache;
    CoverFetcher fetcher;
    std::vector<QImage> shown;
};

TEST_F(CoverFetcherTest, TheChunkedReadAsksFromEachNextOffsetUntilItHasEveryByte)
{
    const std::string picture = coverFile(Qt::red);
    ASSERT_NE(picture.find("\nOK\n"), std::string::npos);
    ASSERT_GT(picture.size(), 3000u);
    const size_t sizes[] = {
        1, 7, 1000, 8192, picture.size() - 1, picture.size(), picture.size() + 1};
    int round = 0;
    for (size_t chunk : sizes) {
        SCOPED_TRACE(chunk);
        // Each round is a song of its own, so that no cache answers for it.
        const std::string uri = "Artist/Album" + std::to_string(round++) + "/song.flac";
        covers.setPicture(uri, picture);
        covers.setChunkSize(chunk);
        // The answers reach the reader whole, or cut into small pieces.
        side.pieceSize = round % 2 ? 5 : 65536;
        side.lines.clear();
        side.binary.clear();
        play(uri);

        std::vector<std::string> expected;
        for (size_t offset = 0; offset < picture.size(); offset += chunk)
            expected.push_back(quotedLine("readpicture", uri, offset));
        EXPECT_EQ(side.lines, expected);
        for (bool binary : side.binary)
            EXPECT_TRUE(binary);
        ASSERT_FALSE(fetcher.cover().isNull());
        EXPECT_EQ(fetcher.cover().size(), QSize(64, 64));
        EXPECT_EQ(fetcher.cover().pixel(5, 5), coverImage(Qt::red).pixel(5, 5));
        // The file kept for the lock screen holds exactly the server's bytes.
        QFile file(fetcher.coverFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), picture);
    }
}

TEST_F(CoverFetcherTest, WithoutAPictureInTheFileTheFolderCoverIsReadOnceForTheWholeFolder)
{
    covers.setAlbumArt("Artist/Album", coverFile(Qt::blue));
    covers.setChunkSize(500);
    play(songA);
    ASSERT_FALSE(fetcher.cover().isNull());
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::blue));
    ASSERT_GE(side.lines.size(), 3u);
    EXPECT_EQ(side.lines[0], quotedLine("readpicture", songA, 0));
    EXPECT_EQ(side.lines[1], quotedLine("albumart", songA, 0));
    EXPECT_EQ(side.lines[2], quotedLine("albumart", songA, 500));

    // The next song of the folder asks for its own picture, and takes the folder's cover
    // from the cache.
    side.lines.clear();
    play(songB);
    EXPECT_EQ(side.lines, std::vector<std::string>{quotedLine("readpicture", songB, 0)});
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::blue));
    EXPECT_EQ(fetcher.coverFile(), cache->filePath("mpd.test:6600|folder|Artist/Album"));
}

// The lock screen ties the art to the song it was told for, so each song is told its file,
// even the next song of an album, which shares it.
TEST_F(CoverFetcherTest, EachSongIsToldItsCoverFileEvenWhenItSharesTheLastSongs)
{
    std::vector<QString> told;
    QObject::connect(&fetcher, &CoverFetcher::coverFileChanged,
                     [&](const QString &path) { told.push_back(path); });
    covers.setAlbumArt("Artist/Album", coverFile(Qt::blue));
    play(songA);
    play(songB);
    const QString folderFile = cache->filePath("mpd.test:6600|folder|Artist/Album");
    ASSERT_FALSE(folderFile.isEmpty());
    EXPECT_EQ(told, (std::vector<QString>{folderFile, folderFile}));
    // A song without a cover is told none, and the same song again is told nothing more.
    play(songC);
    fetcher.setSong(QString::fromStdString(songC));
    EXPECT_EQ(told, (std::vector<QString>{folderFile, folderFile, QString()}));
}

TEST_F(CoverFetcherTest, ASongIsReadOnceHoweverOftenItIsReportedAndWhenItComesBack)
{
    covers.setPicture(songA, coverFile(Qt::red));
    covers.setPicture(songC, coverFile(Qt::green));
    play(songA);
    const size_t firstRead = side.lines.size();
    ASSERT_GT(firstRead, 0u);
    // Each status reports the same song again.
    for (int tick = 0; tick < 5; tick++)
        play(songA);
    EXPECT_EQ(side.lines.size(), firstRead);
    play(songC);
    const size_t bothRead = side.lines.size();
    play(songA);
    EXPECT_EQ(side.lines.size(), bothRead);
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::red));
    // A song without a cover is not asked about again either.
    play("Artist/Album/none.flac");
    const size_t noneRead = side.lines.size();
    play(songA);
    play("Artist/Album/none.flac");
    EXPECT_EQ(side.lines.size(), noneRead);
    EXPECT_TRUE(fetcher.cover().isNull());
}

TEST_F(CoverFetcherTest, ANewSongReadsItsOwnCover)
{
    covers.setPicture(songA, coverFile(Qt::red));
    covers.setPicture(songB, coverFile(Qt::green));
    play(songA);
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::red));
    play(songB);
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::green));
    EXPECT_EQ(side.lines.front(), quotedLine("readpicture", songA, 0));
    EXPECT_NE(std::find(side.lines.begin(), side.lines.end(), quotedLine("readpicture", songB, 0)),
              side.lines.end());
    // Without a song nothing is shown.
    play("");
    EXPECT_TRUE(fetcher.cover().isNull());
    EXPECT_TRUE(fetcher.coverFile().isEmpty());
}

TEST_F(CoverFetcherTest, AServerThatKnowsNeitherCommandIsAskedOnceUntilTheNextConnection)
{
    covers.setKnown(false);
    play(songA);
    EXPECT_EQ(side.lines, (std::vector<std::string>{quotedLine("readpicture", songA, 0),
                                                    quotedLine("albumart", songA, 0)}));
    EXPECT_FALSE(fetcher.readsPictures());
    EXPECT_FALSE(fetcher.readsAlbumArt());
    play(songB);
    play(songC);
    EXPECT_EQ(side.lines.size(), 2u);
    EXPECT_TRUE(fetcher.cover().isNull());
    EXPECT_TRUE(shown.empty());

    // A new connection may be to a server that knows them.
    covers.setKnown(true);
    covers.setPicture(songC, coverFile(Qt::green));
    side.reconnect();
    fetcher.resetConnection("mpd.test", 6600);
    ASSERT_TRUE(runUntil([&] { return !fetcher.cover().isNull(); }, 5000));
    EXPECT_EQ(side.lines[2], quotedLine("readpicture", songC, 0));
}

// albumart came with protocol version 0.21 and readpicture with 0.22; an older server is
// asked neither, and nothing at all is sent to it.
TEST_F(CoverFetcherTest, TheGreetingsVersionDecidesWhichCommandsAreAsked)
{
    struct Case {
        int version[3];
        std::vector<std::string> commands;
    };
    const std::vector<Case> cases = {
        {{0, 23, 5}, {"readpicture", "albumart"}},
        {{0, 22, 0}, {"readpicture", "albumart"}},
        {{0, 21, 1}, {"albumart"}},
        {{0, 19, 0}, {}},
        {{0, 13, 0}, {}},
        {{1, 0, 0}, {"readpicture", "albumart"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::to_string(test.version[1]));
        std::copy(test.version, test.version + 3, side.greeting);
        fetcher.setSong(QString());
        fetcher.resetConnection("mpd.test", 6600);
        side.lines.clear();
        play(songA);
        std::vector<std::string> expected;
        for (const std::string &command : test.commands)
            expected.push_back(quotedLine(command, songA, 0));
        EXPECT_EQ(side.lines, expected);
        EXPECT_EQ(fetcher.readsPictures(), test.version[0] > 0 || test.version[1] >= 22);
        EXPECT_EQ(fetcher.readsAlbumArt(), test.version[0] > 0 || test.version[1] >= 21);
        EXPECT_TRUE(fetcher.cover().isNull());
    }
}

TEST_F(CoverFetcherTest, AnUnknownReadpictureStillLeavesAlbumart)
{
    covers.setAlbumArt("Artist/Album", coverFile(Qt::blue));
    refuse = [](const std::string &line) -> std::string {
        if (line.compare(0, 11, "readpicture") == 0)
            return "ACK [5@0] {} unknown command \"readpicture\"\n";
        return "";
    };
    play(songA);
    EXPECT_FALSE(fetcher.readsPictures());
    EXPECT_TRUE(fetcher.readsAlbumArt());
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::blue));
    side.lines.clear();
    play(songC);
    EXPECT_EQ(side.lines, std::vector<std::string>{quotedLine("albumart", songC, 0)});
}

TEST_F(CoverFetcherTest, AnyOtherRefusalEndsThatAttemptOnly)
{
    refuse = [](const std::string &line) -> std::string {
        if (line.compare(0, 11, "readpicture") == 0)
            return "ACK [4@0] {readpicture} you don't have permission for \"readpicture\"\n";
        return "";
    };
    play(songA);
    // No cover file in the folder: ACK 50 from albumart.
    EXPECT_EQ(side.lines, (std::vector<std::string>{quotedLine("readpicture", songA, 0),
                                                    quotedLine("albumart", songA, 0)}));
    EXPECT_TRUE(fetcher.readsPictures());
    EXPECT_TRUE(fetcher.readsAlbumArt());
    EXPECT_TRUE(fetcher.cover().isNull());

    // The next song is asked about in full again.
    refuse = nullptr;
    covers.setPicture(songC, coverFile(Qt::green));
    side.lines.clear();
    play(songC);
    EXPECT_EQ(side.lines.front(), quotedLine("readpicture", songC, 0));
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::green));
}

TEST_F(CoverFetcherTest, AFailedSideConnectionLeavesTheSongForTheNextConnection)
{
    covers.setPicture(songA, coverFile(Qt::red));
    refuse = [](const std::string &) { return ScriptedRequester::closed(); };
    play(songA);
    EXPECT_TRUE(fetcher.cover().isNull());
    refuse = nullptr;
    fetcher.resetConnection("mpd.test", 6600);
    ASSERT_TRUE(runUntil([&] { return !fetcher.cover().isNull(); }, 5000));

    // Without a ready side connection nothing is sent at all.
    side.ready = false;
    side.lines.clear();
    play(songB);
    EXPECT_TRUE(side.lines.empty());
}

TEST_F(CoverFetcherTest, AnswersForAnEarlierSongAreDropped)
{
    covers.setPicture(songA, coverFile(Qt::red));
    covers.setPicture(songC, coverFile(Qt::green));
    covers.setChunkSize(100);
    fetcher.setSong(QString::fromStdString(songA));
    // The song changes while the first chunk is still on its way.
    play(songC);
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::green));
    for (const QImage &image : shown)
        EXPECT_TRUE(image.isNull() || near(middleColour(image), Qt::green));
    // The first song's read stopped after its first chunk.
    EXPECT_EQ(std::count_if(
                  side.lines.begin(), side.lines.end(),
                  [](const std::string &line) { return line.find(songA) != std::string::npos; }),
              1);
}

struct BrokenCase {
    const char *name;
    // The server's whole answer to the first readpicture; albumart has nothing.
    std::string answer;
};

TEST_F(CoverFetcherTest, ABrokenPictureOrAWrongSizeLineGivesNoCover)
{
    const std::string png = coverFile(Qt::red);
    const std::string half = png.substr(0, png.size() / 2);
    const std::string bit = png.substr(0, 100);
    const std::string jpeg = encoded(coverImage(Qt::red, 128), "JPEG");
    const std::vector<BrokenCase> cases = {
        {"truncated PNG", FakeCovers::chunk(half, 0, 8192)},
        {"truncated JPEG", FakeCovers::chunk(jpeg.substr(0, jpeg.size() * 2 / 3), 0, 8192)},
        {"JPEG without its end marker",
         FakeCovers::chunk(jpeg.substr(0, jpeg.size() - 2), 0, 8192)},
        {"PNG with its middle overwritten",
         FakeCovers::chunk(png.substr(0, 200) + std::string(png.size() - 400, 'x') +
                               png.substr(png.size() - 200),
                           0, 8192)},
        {"not an image", FakeCovers::chunk(std::string(5000, 'z'), 0, 8192)},
        {"size smaller than the chunk", "size: 50\nbinary: 100\n" + bit + "\nOK\n"},
        {"size with letters", "size: 1x\nbinary: 100\n" + bit + "\nOK\n"},
        {"size negative", "size: -100\nbinary: 100\n" + bit + "\nOK\n"},
        {"size zero", "size: 0\nbinary: 0\n\nOK\n"},
        {"size huge", "size: 99999999999\nbinary: 100\n" + bit + "\nOK\n"},
        {"empty chunk before the end", "size: 500\nbinary: 0\n\nOK\n"},
        {"binary without size", "binary: 100\n" + bit + "\nOK\n"},
        {"two chunks in one answer",
         "size: 200\nbinary: 100\n" + bit + "\nbinary: 100\n" + bit + "\nOK\n"},
    };
    int round = 0;
    for (const BrokenCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string uri = "Broken/" + std::to_string(round++) + ".flac";
        refuse = [&](const std::string &line) -> std::string {
            return line == quotedLine("readpicture", uri, 0) ? c.answer : "";
        };
        play(uri);
        EXPECT_TRUE(fetcher.cover().isNull());
        EXPECT_TRUE(fetcher.coverFile().isEmpty());
        EXPECT_FALSE(cache->contains(QString::fromStdString("mpd.test:6600|song|" + uri)));
    }
    for (const QImage &image : shown)
        EXPECT_TRUE(image.isNull());
}

TEST_F(CoverFetcherTest, ALaterChunkWhoseSizeDiffersEndsTheRead)
{
    const std::string png = coverFile(Qt::red);
    covers.setChunkSize(1000);
    refuse = [&](const std::string &line) -> std::string {
        if (line == quotedLine("readpicture", songA, 1000))
            return "size: " + std::to_string(png.size() + 1) + "\nbinary: 1000\n" +
                   png.substr(1000, 1000) + "\nOK\n";
        return "";
    };
    covers.setPicture(songA, png);
    play(songA);
    EXPECT_TRUE(fetcher.cover().isNull());
    // The read stopped there and went on to the folder.
    EXPECT_EQ(side.lines.back(), quotedLine("albumart", songA, 0));
}

TEST_F(CoverFetcherTest, ACachedCoverNeedsNoReadAfterARestartAndAnUnreadableOneIsReadAgain)
{
    covers.setPicture(songA, coverFile(Qt::red));
    play(songA);
    const size_t read = side.lines.size();

    // A new run: a new fetcher and cache on the same folder.
    CoverCache again(dir.path());
    CoverFetcher later;
    later.setRequester(&side);
    later.setCache(&again);
    later.resetConnection("mpd.test", 6600);
    later.setSong(QString::fromStdString(songA));
    ASSERT_TRUE(runUntil([&] { return !later.isSearching(); }, 5000));
    EXPECT_TRUE(near(middleColour(later.cover()), Qt::red));
    EXPECT_EQ(side.lines.size(), read);

    // A damaged file in the cache is dropped and the server asked again.
    const QString path = again.filePath("mpd.test:6600|song|" + QString::fromStdString(songA));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture");
    }
    CoverCache third(dir.path());
    CoverFetcher last;
    last.setRequester(&side);
    last.setCache(&third);
    last.resetConnection("mpd.test", 6600);
    last.setSong(QString::fromStdString(songA));
    ASSERT_TRUE(runUntil([&] { return !last.isSearching(); }, 5000));
    EXPECT_TRUE(near(middleColour(last.cover()), Qt::red));
    EXPECT_EQ(side.lines.size(), 2 * read);
}

TEST_F(CoverFetcherTest, TwoServersKeepTheirCoversApart)
{
    covers.setPicture(songA, coverFile(Qt::red));
    play(songA);
    covers.setPicture(songA, coverFile(Qt::green));
    fetcher.resetConnection("other.test", 6600);
    ASSERT_TRUE(runUntil([&] { return !fetcher.isSearching(); }, 5000));
    EXPECT_TRUE(near(middleColour(fetcher.cover()), Qt::green));
}

TEST_F(CoverFetcherTest, TheLastCoverStaysBrieflyWhileTheNextSongsIsLookedFor)
{
    covers.setAlbumArt("Artist/Album", coverFile(Qt::blue));
    play(songA);
    ASSERT_EQ(shown.size(), 1u);
    // The next song of the album shares the cover: it never blinks.
    play(songB);
    EXPECT_EQ(shown.size(), 1u);
    // A song that cannot be looked for now loses the cover in a moment.
    side.ready = false;
    play(songC);
    EXPECT_FALSE(fetcher.cover().isNull());
    ASSERT_TRUE(runUntil([&] { return fetcher.cover().isNull(); }, 5000));
    EXPECT_EQ(shown.size(), 2u);
}

TEST(CoverImage, DecodesScalesDownSmoothlyAndRefusesBrokenBytes)
{
    QImage wide(2000, 1000, QImage::Format_RGB32);
    // Stripes one pixel wide: smooth scaling mixes them into grey.
    for (int x = 0; x < wide.width(); x++)
        for (int y = 0; y < wide.height(); y++)
            wide.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QByteArray bytes = QByteArray::fromStdString(encoded(wide));
    const QImage scaled = decodeCover(bytes, 500);
    EXPECT_EQ(scaled.size(), QSize(500, 250));
    EXPECT_TRUE(near(scaled.pixelColor(100, 100), QColor(128, 128, 128)));
    EXPECT_EQ(decodeCover(bytes, 4000).size(), QSize(2000, 1000));
    const QByteArray jpeg = QByteArray::fromStdString(encoded(coverImage(Qt::red), "JPEG"));
    EXPECT_TRUE(near(middleColour(decodeCover(jpeg, 100)), Qt::red));
    // A JPEG cut short is no whole image, though the decoder fills the rest with grey; bytes
    // after a whole one's end are no harm.
    EXPECT_TRUE(decodeCover(jpeg.left(jpeg.size() * 2 / 3), 100).isNull());
    EXPECT_TRUE(decodeCover(jpeg.left(jpeg.size() - 2), 100).isNull());
    EXPECT_TRUE(near(middleColour(decodeCover(jpeg + QByteArray(100, '\0'), 100)), Qt::red));

    const std::string png = coverFile(Qt::red);
    EXPECT_TRUE(decodeCover(QByteArray(), 100).isNull());
    EXPECT_TRUE(
        decodeCover(QByteArray::fromStdString(png.substr(0, png.size() / 2)), 100).isNull());
    EXPECT_TRUE(
        decodeCover(QByteArray::fromStdString(png.substr(0, png.size() - 20)), 100).isNull());
    EXPECT_TRUE(decodeCover(QByteArray::fromStdString(png.substr(0, 40)), 100).isNull());
    EXPECT_TRUE(decodeCover(QByteArray(3000, 'q'), 100).isNull());
}

TEST_F(CoverFetcherTest, CoversAreDecodedOffTheGuiThreadAndBoundedToTheMaximumSide)
{
    covers.setPicture(songA, coverFile(Qt::red, 600));
    fetcher.setMaximumSide(200);
    fetcher.setSong(QString::fromStdString(songA));
    // The answer and the decoding come later, never inside the call.
    EXPECT_TRUE(fetcher.cover().isNull());
    ASSERT_TRUE(runUntil([&] { return !fetcher.isSearching(); }, 5000));
    EXPECT_EQ(fetcher.cover().size(), QSize(200, 200));
}

// The fake server's cover answers, which the screen tests of the program rely on too.
TEST(FakeCovers, AnswersAsMpdDoesFromPicturesAndFromFiles)
{
    EXPECT_EQ(FakeCovers::chunk("abc\nOK\nde", 2, 4), "size: 9\nbinary: 4\nc\nOK\nOK\n");
    EXPECT_EQ(FakeCovers::chunk("abc", 3, 8192, "image/png"),
              "size: 3\ntype: image/png\nbinary: 0\n\nOK\n");
    std::string command, uri;
    size_t offset = 0;
    ASSERT_TRUE(
        FakeCovers::parse("albumart \"a \\\"b\\\" \\\\c\" \"8192\"", &command, &uri, &offset));
    EXPECT_EQ(command, "albumart");
    EXPECT_EQ(uri, "a \"b\" \\c");
    EXPECT_EQ(offset, 8192u);
    EXPECT_FALSE(FakeCovers::parse("status", &command, &uri, &offset));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("A/B"));
    const std::string png = coverFile(Qt::red);
    QFile song(dir.path() + "/A/B/song.flac");
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write(png.data(), (qint64)png.size());
    song.close();
    QFile::copy(song.fileName(), dir.path() + "/A/B/cover.png");
    FakeCovers covers;
    covers.setFolder(dir.path().toStdString());
    covers.setChunkSize(100);
    std::string reply;
    ASSERT_TRUE(covers.answer("readpicture \"A/B/song.flac\" \"100\"", &reply));
    EXPECT_EQ(reply, FakeCovers::chunk(png, 100, 100, "image/png"));
    ASSERT_TRUE(covers.answer("albumart \"A/B/other.flac\" \"0\"", &reply));
    EXPECT_EQ(reply, FakeCovers::chunk(png, 0, 100));
    ASSERT_TRUE(covers.answer("readpicture \"A/B/other.flac\" \"0\"", &reply));
    EXPECT_EQ(reply, "OK\n");
    ASSERT_TRUE(covers.answer("albumart \"C/other.flac\" \"0\"", &reply));
    EXPECT_EQ(reply, "ACK [50@0] {albumart} No file exists\n");
    ASSERT_TRUE(covers.answer("albumart \"../A/B/x\" \"0\"", &reply));
    EXPECT_EQ(reply.compare(0, 4, "ACK "), 0);
    covers.setKnown(false);
    ASSERT_TRUE(covers.answer("readpicture \"A/B/song.flac\" \"0\"", &reply));
    EXPECT_EQ(reply, "ACK [5@0] {} unknown command \"readpicture\"\n");
    EXPECT_FALSE(covers.answer("status", &reply));
    EXPECT_EQ(covers.answered(), 6);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
