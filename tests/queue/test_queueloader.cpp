// Reading a big queue in windows: the rows on screen first, then the rest, then only the
// songs that a change brought; and the hand-back to the whole read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "controller/queue/queueloader.h"
#include "tests/app/eventloop.h"
#include "tests/support/fakerequester.h"
#include "tests/support/queuemodel.h"

namespace
{

// The view as the loader sees it: a text per row, and which rows are on screen.
class TextSink : public QueueSink
{
public:
    void resizeRows(int length) override { texts.resize((size_t)length); }
    void showRow(int row, const QueueRows::Song *song) override
    {
        texts[(size_t)row] = song != nullptr ? song->text.toStdString() : std::string();
        shown++;
    }
    void visibleRows(int *first, int *last) const override
    {
        *first = firstVisible;
        *last = lastVisible;
    }

    std::vector<std::string> texts;
    int firstVisible = 0;
    int lastVisible = 14;
    int shown = 0;
};

struct Window {
    int start;
    int end;
};

// The windows of the "playlistinfo" lines among `lines`; -1 for the whole read.
std::vector<Window> windowsOf(const std::vector<std::string> &lines)
{
    std::vector<Window> windows;
    for (const std::string &line : lines) {
        int start = 0;
        int end = 0;
        if (sscanf(line.c_str(), "playlistinfo \"%d:%d\"", &start, &end) == 2)
            windows.push_back({start, end});
        else if (line == "playlistinfo \"-1\"")
            windows.push_back({-1, -1});
    }
    return windows;
}

class QueueLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        side.server = [this](const std::string &lines) { return model.answer(lines); };
    }

    bool follow() { return loader.followStatus((int)model.songs.size(), model.version); }
    // Answers every request and lets the rows be shown.
    void settle()
    {
        side.answerAll();
        ASSERT_TRUE(runUntil([this] { return loader.isComplete(); }));
    }
    void expectRowsAsModel()
    {
        ASSERT_EQ(rows.count(), (int)model.songs.size());
        ASSERT_EQ(sink.texts.size(), model.songs.size());
        for (size_t pos = 0; pos < model.songs.size(); pos++) {
            ASSERT_EQ(sink.texts[pos], model.songs[pos].title) << "row " << pos;
            ASSERT_EQ(rows.idAt((int)pos), model.songs[pos].id) << "row " << pos;
        }
    }

    QueueModel model{5000};
    FakeRequester side;
    QueueRows rows;
    TextSink sink;
    QueueLoader loader{&side, &rows, &sink};
};

TEST_F(QueueLoaderTest, AQueueOfAThousandSongsStaysWithTheWholeRead)
{
    EXPECT_FALSE(loader.followStatus(0, 1));
    EXPECT_FALSE(loader.followStatus(QueueLoader::wholeReadLimit, 2));
    EXPECT_TRUE(side.sent.empty());
    EXPECT_TRUE(loader.followStatus(QueueLoader::wholeReadLimit + 1, 3));
    EXPECT_EQ(side.sent,
              std::vector<std::string>({"playlistinfo \"0:200\"", "playlistinfo \"200:700\""}));
}

TEST_F(QueueLoaderTest, FiveThousandSongsComeInWindowsWithTheScreenFirst)
{
    ASSERT_TRUE(follow());
    // Every row is there at once, before any song has come.
    EXPECT_EQ(sink.texts.size(), 5000u);
    EXPECT_EQ(rows.count(), 5000);
    ASSERT_EQ(side.waiting(), 2u);
    EXPECT_EQ(side.nextLines(), "playlistinfo \"0:200\"\n");
    settle();
    expectRowsAsModel();

    std::vector<Window> windows = windowsOf(side.sent);
    std::vector<int> covered(5000, 0);
    for (const Window &window : windows) {
        ASSERT_GE(window.start, 0) << "the whole queue was asked for";
        EXPECT_GE(window.end - window.start, 100);
        EXPECT_LE(window.end - window.start, 500);
        for (int pos = window.start; pos < window.end; pos++)
            covered[(size_t)pos]++;
    }
    // Each song was read once.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 5000);
    EXPECT_EQ(side.sent.size(), windows.size());
    EXPECT_EQ(rows.loadedCount(), 5000);
}

TEST_F(QueueLoaderTest, TheRowsOnScreenComeFirstWhereverTheListIs)
{
    sink.firstVisible = 3100;
    sink.lastVisible = 3114;
    ASSERT_TRUE(follow());
    EXPECT_EQ(side.nextLines(), "playlistinfo \"3100:3300\"\n");
    side.answer(side.server(side.nextLines()));
    // The rest follows from the screen downwards.
    EXPECT_EQ(side.nextLines(), "playlistinfo \"3300:3800\"\n");
    // A scroll while the background read runs: the new screen comes next.
    sink.firstVisible = 40;
    sink.lastVisible = 54;
    side.answer(side.server(side.nextLines()));
    std::vector<Window> windows = windowsOf(side.sent);
    ASSERT_GE(windows.size(), 4u);
    EXPECT_EQ(windows.back().start, 40);
    settle();
    expectRowsAsModel();
}

struct ChangeCase {
    const char *name;
    bool everyEntry;
};

class QueueChangeTest : public QueueLoaderTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(QueueChangeTest, AChangeReadsOnlyTheSongsNotSeenBefore)
{
    model.everyEntry = GetParam().everyEntry;
    ASSERT_TRUE(follow());
    settle();
    const long long before = model.version;
    model.move(4000, 10);
    const int added = model.append("Brand new", 20);
    side.sent.clear();
    side.answeredBytes = 0;

    ASSERT_TRUE(follow());
    ASSERT_EQ(side.sent.size(), 1u);
    EXPECT_EQ(side.sent[0], "plchangesposid \"" + std::to_string(before) + "\"");
    settle();
    expectRowsAsModel();
    // One window, around the one song whose id is new.
    std::vector<Window> windows = windowsOf(side.sent);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].start, model.posOf(added));
    EXPECT_LE(windows[0].end - windows[0].start, 1 + 16);
}

TEST_P(QueueChangeTest, RowsPastTheNewLengthAreDropped)
{
    model.everyEntry = GetParam().everyEntry;
    ASSERT_TRUE(follow());
    settle();
    model.truncate(3000);
    model.move(2999, 0);
    side.sent.clear();
    ASSERT_TRUE(follow());
    EXPECT_EQ(sink.texts.size(), 3000u);
    settle();
    expectRowsAsModel();
    EXPECT_TRUE(windowsOf(side.sent).empty());
}

TEST_P(QueueChangeTest, AChangeWhileTheQueueIsStillReadEndsInStep)
{
    model.everyEntry = GetParam().everyEntry;
    ASSERT_TRUE(follow());
    // Two windows are read; then another client moves and adds songs before the rest is.
    side.answerAll(2);
    model.move(10, 4500);
    model.append("Late", 100);
    model.remove(3000);
    ASSERT_TRUE(follow());
    // A window asked before the change is answered after it.
    side.answerAll(1);
    model.move(4990, 1);
    ASSERT_TRUE(follow());
    settle();
    expectRowsAsModel();
}

INSTANTIATE_TEST_SUITE_P(Servers, QueueChangeTest,
                         ::testing::Values(ChangeCase{"ChangedPositions", false},
                                           ChangeCase{"EveryPosition", true}),
                         [](const ::testing::TestParamInfo<ChangeCase> &info) {
                             return std::string(info.param.name);
                         });

struct RefusalCase {
    const char *name;
    bool refuseWindows;
    bool refuseChanges;
};

class QueueRefusalTest : public QueueLoaderTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(QueueRefusalTest, AServerThatRefusesGetsTheWholeRead)
{
    QSignalSpy reload(&loader, &QueueLoader::fullReloadNeeded);
    QSignalSpy notice(&loader, &QueueLoader::notice);
    model.refuseWindows = GetParam().refuseWindows;
    ASSERT_TRUE(follow());
    side.answerAll();
    if (GetParam().refuseChanges) {
        ASSERT_TRUE(runUntil([this] { return loader.isComplete(); }));
        model.refuseChanges = true;
        model.move(0, 10);
        ASSERT_TRUE(follow());
        side.answerAll();
    }
    EXPECT_EQ(reload.count(), 1);
    ASSERT_EQ(notice.count(), 1);
    EXPECT_TRUE(notice[0][0].toString().contains("unknown command"))
        << notice[0][0].toString().toStdString();
    EXPECT_TRUE(loader.isOff());
    // From now on the caller reads the whole queue, and the loader asks nothing.
    side.sent.clear();
    model.move(0, 5);
    EXPECT_FALSE(follow());
    EXPECT_TRUE(side.sent.empty());
    // A new connection tries again.
    loader.reset();
    EXPECT_TRUE(follow());
}

INSTANTIATE_TEST_SUITE_P(Commands, QueueRefusalTest,
                         ::testing::Values(RefusalCase{"Windows", true, false},
                                           RefusalCase{"Changes", false, true}),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(QueueLoaderTest, AWindowPastAShrunkQueueIsAskedAgainAfterTheNextStatus)
{
    QSignalSpy reload(&loader, &QueueLoader::fullReloadNeeded);
    sink.firstVisible = 4900;
    sink.lastVisible = 4914;
    ASSERT_TRUE(follow());
    // The queue shrinks before the first window is answered: "Bad song index".
    model.truncate(2000);
    side.answerAll(2);
    EXPECT_EQ(side.waiting(), 0u);
    EXPECT_EQ(reload.count(), 0);
    ASSERT_TRUE(follow());
    settle();
    expectRowsAsModel();
    EXPECT_FALSE(loader.isOff());
}

struct ShortCase {
    const char *name;
    // The windows' answers hold only the first half of the songs asked for.
    bool halfWindows;
    // What the statuses say the queue's length is, and what it is when the windows are
    // answered, at even and at odd statuses.
    int said[2];
    int real[2];
};

void PrintTo(const ShortCase &c, std::ostream *out)
{
    *out << c.name;
}

class ShortWindowTest : public QueueLoaderTest, public ::testing::WithParamInterface<ShortCase>
{
};

// Windows that come back short or empty: Mopidy answers a window that starts at the queue's
// end with a plain OK, and another client may shrink the queue between the status and the
// window. Between two statuses no window is asked twice, and the requests stay few.
TEST_P(ShortWindowTest, NoWindowIsAskedTwiceWithoutAStatusBetween)
{
    const ShortCase &c = GetParam();
    int real = c.real[0];
    side.server = [this, &c, &real](const std::string &lines) {
        int start = 0;
        int end = 0;
        if (sscanf(lines.c_str(), "playlistinfo \"%d:%d\"", &start, &end) != 2)
            return model.answer(lines);
        if (c.halfWindows)
            end = start + (end - start) / 2;
        end = std::min(end, real);
        if (start >= end)
            return std::string("OK\n");
        return model.answer("playlistinfo \"" + std::to_string(start) + ":" + std::to_string(end) +
                            "\"\n");
    };
    for (int status = 0; status < 30; status++) {
        SCOPED_TRACE("status " + std::to_string(status));
        const int said = c.said[status % 2];
        real = c.real[status % 2];
        side.sent.clear();
        ASSERT_TRUE(loader.followStatus(said, model.version));
        // Reading the whole queue afresh takes a dozen windows; a storm takes thousands.
        const int answered = side.answerAll(10000);
        EXPECT_LE(answered, 20);
        std::vector<Window> windows = windowsOf(side.sent);
        for (size_t i = 0; i < windows.size(); i++)
            for (size_t j = i + 1; j < windows.size(); j++)
                ASSERT_FALSE(windows[i].start == windows[j].start &&
                             windows[i].end == windows[j].end)
                    << "playlistinfo \"" << windows[i].start << ":" << windows[i].end
                    << "\" asked twice";
        ASSERT_TRUE(runUntil([this] { return side.waiting() == 0; }));
    }
    EXPECT_FALSE(loader.isOff());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ShortWindowTest,
    ::testing::Values(ShortCase{"EmptyAtTheEnd", false, {5000, 5000}, {4000, 4000}},
                      ShortCase{"HalfWindows", true, {5000, 5000}, {5000, 5000}},
                      ShortCase{"LengthFlips", false, {5000, 4200}, {4200, 5000}}),
    [](const ::testing::TestParamInfo<ShortCase> &info) { return std::string(info.param.name); });

// Once the status matches the queue again, the short window is read and the view is whole.
TEST_F(QueueLoaderTest, AShortWindowIsReadAgainAfterTheNextStatus)
{
    sink.firstVisible = 4900;
    sink.lastVisible = 4914;
    ASSERT_TRUE(follow());
    // Another client cuts the queue after the status: the window on screen comes back empty.
    model.truncate(4950);
    ASSERT_EQ(side.nextLines(), "playlistinfo \"4900:5000\"\n");
    side.answer("OK\n");
    side.answerAll();
    EXPECT_EQ(side.waiting(), 0u);
    ASSERT_TRUE(follow());
    settle();
    expectRowsAsModel();
}

TEST_F(QueueLoaderTest, AFailedSideConnectionGoesOnAtTheNextStatus)
{
    ASSERT_TRUE(follow());
    side.answerAll(3);
    side.fail();
    EXPECT_EQ(side.waiting(), 0u);
    side.ready = false;
    EXPECT_TRUE(follow());
    EXPECT_EQ(side.waiting(), 0u);
    side.ready = true;
    ASSERT_TRUE(follow());
    settle();
    expectRowsAsModel();
}

TEST_F(QueueLoaderTest, ASmallQueueHandsTheViewBack)
{
    ASSERT_TRUE(follow());
    settle();
    model.truncate(800);
    side.sent.clear();
    EXPECT_FALSE(follow());
    EXPECT_FALSE(loader.isActive());
    EXPECT_TRUE(side.sent.empty());
}

TEST_F(QueueLoaderTest, AWholeReadsRecordIsBroughtUpToDateByItsChanges)
{
    // The caller's whole read left its rows and their version behind; the queue then grew.
    model = QueueModel(900);
    for (int pos = 0; pos < 900; pos++) {
        QueueSong song;
        song.pos = pos;
        song.id = model.songs[(size_t)pos].id;
        song.text = QString::fromStdString(model.songs[(size_t)pos].title);
        rows.append(song);
    }
    sink.resizeRows(900);
    for (int pos = 0; pos < 900; pos++)
        sink.showRow(pos, rows.songAt(pos));
    rows.setVersion(model.version);
    const long long whole = model.version;
    for (int i = 0; i < 200; i++)
        model.append("More " + std::to_string(i));
    model.move(950, 0);

    ASSERT_TRUE(follow());
    EXPECT_EQ(side.sent[0], "plchangesposid \"" + std::to_string(whole) + "\"");
    settle();
    expectRowsAsModel();
    // Only the 200 new songs were read.
    int read = 0;
    for (const Window &window : windowsOf(side.sent))
        read += window.end - window.start;
    EXPECT_GE(read, 200);
    EXPECT_LE(read, 200 + 16);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
