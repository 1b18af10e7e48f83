// The "Song details in the playlist" option: off, rows are the plain entries as before; on,
// each row shows the artist and length below its title, and a line sums the queue up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "controller/queue/queuedetails.h"
#include "platform/qtopiaitemdelegate.h"
#include "tests/app/eventloop.h"
#include "views/durationtext.h"
#include "views/generalui.h"
#include "views/queuesummary.h"
#include "views/songdetailsdelegate.h"

namespace
{

struct DurationCase {
    long long seconds;
    const char *text;
};

TEST(DurationText, MinutesAndSecondsThenHours)
{
    const std::vector<DurationCase> cases = {
        {0, "0:00"},          {5, "0:05"},       {65, "1:05"},       {599, "9:59"},
        {3599, "59:59"},      {3600, "1:00:00"}, {12067, "3:21:07"}, {36000, "10:00:00"},
        {259200, "72:00:00"}, {-1, ""},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(durationText(c.seconds).toStdString(), c.text) << c.seconds;
}

struct SummaryCase {
    int songs;
    long long seconds;
    const char *text;
};

TEST(QueueSummary, CountsSongsWithGroupedDigitsAndAddsTheirTime)
{
    const std::vector<SummaryCase> cases = {
        {1204, 12067, "1,204 songs, 3:21:07"},
        {1, 65, "1 song, 1:05"},
        {0, 0, "0 songs, 0:00"},
        {50000, 259200, "50,000 songs, 72:00:00"},
    };
    for (const SummaryCase &c : cases)
        EXPECT_EQ(QueueSummary::summaryText(c.songs, c.seconds).toStdString(), c.text);
}

class DetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.reset(new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        panel = new GeneralUI(window.get());
        layout->addWidget(panel);
        list = panel->playlistView;
        plain = list->itemDelegate();
        add({0, 10, "Intro", "Ana \"Ace\" Ölund", 200});
        add({1, 11, "Intro", "Back\\Slash Band", 3725});
        add({2, 12, "music/untitled.flac", "", -1});
        window->resize(480, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    struct Entry {
        int pos;
        int id;
        const char *text;
        const char *artist;
        int seconds;
    };
    void add(const Entry &entry)
    {
        QueueSong song;
        song.pos = entry.pos;
        song.id = entry.id;
        song.text = QString::fromUtf8(entry.text);
        song.artist = QString::fromUtf8(entry.artist);
        song.seconds = entry.seconds;
        rows.append(song);
        list->addItem(song.text);
    }

    // The row as the list paints it.
    QImage rowImage(int row)
    {
        QCoreApplication::processEvents();
        const QRect rect = list->visualItemRect(list->item(row));
        return list->viewport()->grab(rect).toImage();
    }

    std::unique_ptr<QWidget> window;
    GeneralUI *panel = nullptr;
    QListWidget *list = nullptr;
    QAbstractItemDelegate *plain = nullptr;
    QueueRows rows;
};

TEST_F(DetailsTest, OffTheRowsAreThePlainEntries)
{
    const QImage before = rowImage(0);
    const int height = list->visualItemRect(list->item(0)).height();
    QueueDetails details(list, &rows);
    EXPECT_FALSE(details.isEnabled());
    details.refresh();
    EXPECT_EQ(list->itemDelegate(), plain);
    EXPECT_FALSE(details.summary()->isVisible());
    EXPECT_EQ(rowImage(0), before);
    // On and off again: the plain painter, the plain height and the plain pixels.
    details.setEnabled(true);
    details.setEnabled(false);
    EXPECT_EQ(list->itemDelegate(), plain);
    EXPECT_NE(qobject_cast<QtopiaItemDelegate *>(list->itemDelegate()), nullptr);
    EXPECT_FALSE(details.summary()->isVisible());
    ASSERT_TRUE(runUntil([&] { return list->visualItemRect(list->item(0)).height() == height; }));
    EXPECT_EQ(rowImage(0), before);
    // The entries themselves are the plain texts, with nothing else attached.
    EXPECT_EQ(list->item(1)->text().toStdString(), "Intro");
    EXPECT_FALSE(list->item(1)->data(Qt::UserRole).isValid());
    EXPECT_FALSE(list->item(1)->data(Qt::ToolTipRole).isValid());
}

TEST_F(DetailsTest, OnTwoSongsOfOneTitleAreToldApartByTheirDetails)
{
    // Off, the two "Intro" rows look alike.
    EXPECT_EQ(rowImage(0), rowImage(1));
    QueueDetails details(list, &rows);
    details.setEnabled(true);
    ASSERT_NE(qobject_cast<SongDetailsDelegate *>(list->itemDelegate()), nullptr);
    // Two lines fit the row: the title's and the smaller details'.
    const QFont font = list->font();
    EXPECT_GE(list->visualItemRect(list->item(0)).height(),
              QFontMetrics(font).height() +
                  QFontMetrics(SongDetailsDelegate::detailsFont(font)).height());
    EXPECT_NE(rowImage(0), rowImage(1));
    // The rows stay the plain entries underneath.
    EXPECT_EQ(list->item(0)->text().toStdString(), "Intro");
    EXPECT_EQ(list->count(), 3);
}

TEST_F(DetailsTest, TheDetailsLineShowsTheArtistAndTheLength)
{
    QueueDetails details(list, &rows);
    details.setEnabled(true);
    auto *painter = qobject_cast<SongDetailsDelegate *>(list->itemDelegate());
    ASSERT_NE(painter, nullptr);
    // What a row's details are drawn from: the record's artist and seconds.
    const QImage first = rowImage(0);
    rows.setSong(0, QueueSong{0, 10, "Intro", "Ana \"Ace\" Ölund", 201});
    list->update(list->model()->index(0, 0));
    EXPECT_NE(rowImage(0), first);
    rows.setSong(0, QueueSong{0, 10, "Intro", "Ana \"Ace\" Ölund", 200});
    list->update(list->model()->index(0, 0));
    EXPECT_EQ(rowImage(0), first);
}

TEST_F(DetailsTest, TheSummaryLineSitsUnderTheListAndFollowsTheRows)
{
    QueueDetails details(list, &rows);
    details.setEnabled(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(details.summary()->isVisible());
    // 200 + 3725 seconds, the stream counts nothing.
    EXPECT_EQ(details.summary()->text().toStdString(), "3 songs, 1:05:25");
    EXPECT_GE(details.summary()->geometry().top(), list->geometry().bottom());
    rows.resize(1);
    details.refresh();
    EXPECT_EQ(details.summary()->text().toStdString(), "1 song, 3:20");
    // A big queue read in parts: every row counts, the time of those read so far.
    rows.resize(1204);
    details.refresh();
    EXPECT_EQ(details.summary()->text().toStdString(), "1,204 songs, 3:20");
    details.setEnabled(false);
    EXPECT_FALSE(details.summary()->isVisible());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
