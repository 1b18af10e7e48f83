// The playlist's queue features wired together as the window uses them: the whole read below
// the limit and the windows above it, edits by id on either, the hand-over between them.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "controller/queue/playlistqueue.h"
#include "controller/queue/queuedetails.h"
#include "controller/queue/queueloader.h"
#include "platform/qtopiaapplication.h"
#include "protocol/mpd.h"
#include "tests/app/eventloop.h"
#include "tests/support/fakerequester.h"
#include "tests/support/queuemodel.h"
#include "views/generalui.h"
#include "views/icons.h"
#include "views/playlistmenu.h"
#include "views/playlistreorder.h"
#include "views/queuesummary.h"

namespace
{

using Lines = std::vector<std::string>;

class PlaylistQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.server = [this](const std::string &lines) { return model.answer(lines); };
        side.server = main.server;
        window.reset(new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        panel = new GeneralUI(window.get());
        layout->addWidget(panel);
        list = panel->playlistView;
        menu = new PlaylistMenu(list);
        queue = std::make_unique<PlaylistQueue>(list, menu, &main, &side, current, other,
                                                [this] { return marked; });
        window->resize(480, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // What the window does at a status: the windows, or its own whole read.
    void tick()
    {
        const int pos = model.current;
        const int id = pos >= 0 ? model.songs[(size_t)pos].id : -1;
        if (!queue->followStatus((int)model.songs.size(), model.version, pos, id) &&
            model.version != wholeReadVersion)
            wholeRead();
        side.answerAll();
        runUntil([this] { return !queue->loader()->isActive() || queue->loader()->isComplete(); });
    }
    // The window's whole read, through the queue on the main connection; its own line is
    // left out of what the edits sent.
    void wholeRead()
    {
        const size_t before = main.sent.size();
        queue->readWhole([this](const RequestResult &result, const QByteArray &unreadable) {
            ASSERT_TRUE(result.ok());
            ASSERT_TRUE(unreadable.isEmpty());
            queue->endWholeRead(model.version);
        });
        main.answerAll();
        ASSERT_EQ(main.sent.size(), before + 1);
        ASSERT_EQ(main.sent.back(), "playlistinfo \"-1\"");
        main.sent.pop_back();
        wholeReadVersion = model.version;
    }
    void expectListAsModel()
    {
        ASSERT_EQ(list->count(), (int)model.songs.size());
        for (int pos = 0; pos < list->count(); pos++) {
            ASSERT_EQ(list->item(pos)->text().toStdString(), model.songs[(size_t)pos].title);
            ASSERT_EQ(queue->rows().idAt(pos), model.songs[(size_t)pos].id);
        }
    }
    void chooseOn(int row, const QString &entry)
    {
        menu->openAt(row, list->viewport()->mapToGlobal(QPoint(10, 10)));
        for (QAction *action : menu->menu()->actions())
            if (action->text() == entry)
                action->trigger();
        menu->menu()->hide();
    }

    QueueModel model{600};
    FakeRequester main;
    FakeRequester side;
    std::unique_ptr<QWidget> window;
    GeneralUI *panel = nullptr;
    QListWidget *list = nullptr;
    PlaylistMenu *menu = nullptr;
    QIcon current = loadIcon("media-playlist-current");
    QIcon other = loadIcon("media-playlist-none");
    int marked = 0;
    long long wholeReadVersion = -1;
    std::unique_ptr<PlaylistQueue> queue;
};

TEST_F(PlaylistQueueTest, ASmallQueueIsReadWholeAndEditedById)
{
    tick();
    EXPECT_TRUE(side.sent.empty());
    expectListAsModel();
    const int pressed = model.songs[7].id;
    chooseOn(7, "Move to top");
    EXPECT_EQ(main.sent, Lines{"moveid \"" + std::to_string(pressed) + "\" \"0\""});
    main.answerAll();
    tick();
    expectListAsModel();
    EXPECT_EQ(queue->rows().idAt(0), pressed);
}

TEST_F(PlaylistQueueTest, TheQueueGoesFromTheWholeReadToTheWindowsAndBack)
{
    tick();
    // Another client makes the queue big: the changes since the whole read are enough.
    const long long whole = model.version;
    for (int i = 0; i < 900; i++)
        model.append("More " + std::to_string(i));
    tick();
    ASSERT_FALSE(side.sent.empty());
    EXPECT_EQ(side.sent[0], "plchangesposid \"" + std::to_string(whole) + "\"");
    expectListAsModel();
    // Edits by id go on the main connection, the reads on the side one.
    const int pressed = model.songs[1200].id;
    side.sent.clear();
    chooseOn(1200, "Remove from playlist");
    EXPECT_EQ(main.sent.back(), "deleteid \"" + std::to_string(pressed) + "\"");
    EXPECT_TRUE(side.sent.empty());
    main.answerAll();
    tick();
    expectListAsModel();
    // Small again: the whole read takes over.
    model.truncate(400);
    tick();
    EXPECT_FALSE(queue->loader()->isActive());
    expectListAsModel();
}

TEST_F(PlaylistQueueTest, ARefusalOfTheWindowsHandsTheViewToTheWholeRead)
{
    QSignalSpy reload(queue.get(), &PlaylistQueue::fullReloadNeeded);
    QSignalSpy notice(queue.get(), &PlaylistQueue::notice);
    model = QueueModel(1500);
    model.refuseWindows = true;
    QObject::connect(queue.get(), &PlaylistQueue::fullReloadNeeded, [this] { wholeRead(); });
    tick();
    EXPECT_EQ(reload.count(), 1);
    EXPECT_EQ(notice.count(), 1);
    expectListAsModel();
    // From now on the window reads whole.
    model.move(3, 1000);
    side.sent.clear();
    tick();
    EXPECT_TRUE(side.sent.empty());
    expectListAsModel();
}

// A long whole read reaches the view in several batches; the current song's row is marked
// wherever it falls, every other row gets the plain icon, and the view hears of icon changes
// again afterwards.
TEST_F(PlaylistQueueTest, AWholeReadMarksTheCurrentRowInWhicheverBatchItFalls)
{
    model = QueueModel(17000);
    model.refuseWindows = true;
    QObject::connect(queue.get(), &PlaylistQueue::fullReloadNeeded, [this] { wholeRead(); });
    tick();
    for (int row : {0, 8191, 8192, 16384, 16999, -1}) {
        SCOPED_TRACE(row);
        marked = row;
        wholeRead();
        expectListAsModel();
        std::vector<int> shownCurrent;
        int shownOther = 0;
        for (int pos = 0; pos < list->count(); pos++) {
            const qint64 key = list->item(pos)->icon().cacheKey();
            if (key == current.cacheKey())
                shownCurrent.push_back(pos);
            else if (key == other.cacheKey())
                shownOther++;
        }
        EXPECT_EQ(shownCurrent, row >= 0 ? std::vector<int>{row} : std::vector<int>{});
        EXPECT_EQ(shownOther, list->count() - (int)shownCurrent.size());
    }
    QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
    list->item(5)->setIcon(current);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PlaylistQueueTest, TheSummaryCountsTheQueueEitherWay)
{
    queue->setDetails(true);
    tick();
    QueueSummary *summary = queue->details()->summary();
    long long total = 0;
    for (const QueueModel::Song &song : model.songs)
        total += song.seconds;
    EXPECT_EQ(summary->text(), QueueSummary::summaryText(600, total));
    for (int i = 0; i < 600; i++)
        model.append("More " + std::to_string(i));
    tick();
    total = 0;
    for (const QueueModel::Song &song : model.songs)
        total += song.seconds;
    EXPECT_EQ(summary->text(), QueueSummary::summaryText(1200, total));
    EXPECT_TRUE(summary->text().startsWith("1,200 songs, "));
}

TEST_F(PlaylistQueueTest, ANewConnectionForgetsEverything)
{
    model = QueueModel(1500);
    tick();
    queue->reorder()->setActive(true);
    queue->reset();
    EXPECT_EQ(queue->rows().count(), 0);
    EXPECT_FALSE(queue->reorder()->isActive());
    EXPECT_FALSE(queue->loader()->isActive());
    // The menu opened on a row then finds no song.
    QSignalSpy notice(queue.get(), &PlaylistQueue::notice);
    main.sent.clear();
    chooseOn(3, "Remove from playlist");
    EXPECT_TRUE(main.sent.empty());
    EXPECT_EQ(notice.count(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
