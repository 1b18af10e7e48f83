// The playlist's reorder mode: a drag by a row's handle gives one move when the finger lifts,
// a drag elsewhere only scrolls, and one tap ends the mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "controller/queue/queueedits.h"
#include "platform/qtopiaapplication.h"
#include "platform/stylusfilter.h"
#include "tests/app/eventloop.h"
#include "tests/queue/queueedits_fixture.h"
#include "tests/support/fakerequester.h"
#include "tests/support/queuemodel.h"
#include "views/generalui.h"
#include "views/playlistmenu.h"
#include "views/playlistreorder.h"
#include "views/reorderhandles.h"

namespace
{

using Lines = std::vector<std::string>;

class ReorderTest : public QueueEditsFixture
{
protected:
    ReorderTest() : QueueEditsFixture(30) {}

    void prepareList() override
    {
        QtopiaApplication::setStylusOperation(list, QtopiaApplication::RightOnHold);
    }
    void attachMore() override
    {
        reorder = new PlaylistReorder(list);
        edits.attachReorder(reorder);
    }

    QWidget *viewport() const { return list->viewport(); }
    QPoint handleOf(int row) const
    {
        const QRect rect = list->visualItemRect(list->item(row));
        return QPoint(viewport()->width() - ReorderHandles::handleWidth() / 2, rect.center().y());
    }
    QPoint textOf(int row) const
    {
        const QRect rect = list->visualItemRect(list->item(row));
        return QPoint(rect.left() + 60, rect.center().y());
    }
    // A finger that goes down at `from`, moves to `to` in steps and lifts there.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 8;
        for (int step = 1; step <= steps; step++)
            QTest::mouseMove(viewport(), from + (to - from) * step / steps, 10);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QCoreApplication::processEvents();
    }
    // Stops a flick the last drag may have started, and shows the first rows again.
    void toTop()
    {
        QScroller::scroller(viewport())->stop();
        list->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
    }
    void enterTheMode()
    {
        toTop();
        QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, textOf(0));
        ASSERT_TRUE(menu->menu()->isVisible());
        for (QAction *action : menu->menu()->actions())
            if (action->text() == "Reorder")
                action->trigger();
        menu->menu()->hide();
        ASSERT_TRUE(reorder->isActive());
    }

    PlaylistReorder *reorder = nullptr;
};

TEST_F(ReorderTest, ADragByTheHandleSendsOneMoveWhenTheFingerLifts)
{
    QSignalSpy moves(reorder, &PlaylistReorder::moveRequested);
    enterTheMode();
    ASSERT_TRUE(reorder->bar()->isVisible());
    const int taken = model.songs[1].id;
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, handleOf(1));
    for (int step = 1; step <= 8; step++)
        QTest::mouseMove(viewport(), handleOf(1) + (handleOf(4) - handleOf(1)) * step / 8, 10);
    // Nothing is sent while the finger holds the row.
    EXPECT_EQ(reorder->draggedRow(), 1);
    EXPECT_EQ(reorder->targetRow(), 4);
    EXPECT_TRUE(main.sent.empty());
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, handleOf(4));
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][0].toInt(), 1);
    EXPECT_EQ(moves[0][1].toInt(), 4);
    EXPECT_EQ(main.sent, Lines{"moveid \"" + std::to_string(taken) + "\" \"4\""});
    main.answerAll();
    EXPECT_EQ(model.posOf(taken), 4);
    // The list neither scrolled nor played anything.
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(reorder->isActive());
}

TEST_F(ReorderTest, TheDraggedSongMovesEvenWhenTheListIsRebuiltUnderTheFinger)
{
    enterTheMode();
    const int taken = model.songs[2].id;
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, handleOf(2));
    model.append("Pushed in", 0);
    rebuild();
    for (int step = 1; step <= 8; step++)
        QTest::mouseMove(viewport(), handleOf(2) + (handleOf(6) - handleOf(2)) * step / 8, 10);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, handleOf(6));
    EXPECT_EQ(main.sent, Lines{"moveid \"" + std::to_string(taken) + "\" \"6\""});
}

TEST_F(ReorderTest, ADragThatEndsWhereItBeganSendsNothing)
{
    enterTheMode();
    drag(handleOf(3), handleOf(3) + QPoint(0, 3));
    EXPECT_TRUE(main.sent.empty());
}

// Whether the list scrolls under a finger is left to the screen tests, with the window
// system's own pointer events: the gesture that scrolls it does not follow test events.
TEST_F(ReorderTest, OutsideTheHandlesAndOutsideTheModeADragMovesNothing)
{
    QSignalSpy moves(reorder, &PlaylistReorder::moveRequested);
    QSignalSpy started(reorder, &PlaylistReorder::dragStarted);
    // Outside the mode, the handle's place is part of the row.
    drag(handleOf(8), handleOf(1));
    enterTheMode();
    // In the mode, beside the handles; and again after a row was taken by its handle.
    drag(textOf(8), textOf(1));
    toTop();
    drag(handleOf(3), handleOf(3));
    drag(textOf(8), textOf(1));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(moves.count(), 0);
    EXPECT_TRUE(main.sent.empty());
}

TEST_F(ReorderTest, AHeldHandleTakesTheRowAndOpensNoMenu)
{
    enterTheMode();
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, handleOf(1));
    QTest::qWait(StylusFilter::holdMs + 200);
    EXPECT_FALSE(menu->menu()->isVisible());
    EXPECT_EQ(reorder->draggedRow(), 1);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, handleOf(1));
    EXPECT_EQ(reorder->draggedRow(), -1);
}

TEST_F(ReorderTest, OneTapEndsTheMode)
{
    QSignalSpy active(reorder, &PlaylistReorder::activeChanged);
    enterTheMode();
    QTest::mouseClick(reorder->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(reorder->isActive());
    EXPECT_FALSE(reorder->bar()->isVisible());
    // The bar itself is the mode's header: a tap on it ends the mode too.
    enterTheMode();
    QTest::mouseClick(reorder->bar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(reorder->isActive());
    EXPECT_EQ(active.count(), 4);
    // Without the mode a press on a handle's place is a plain press on the row again.
    drag(handleOf(2), handleOf(5));
    EXPECT_TRUE(main.sent.empty());
}

TEST_F(ReorderTest, TheBarSitsAboveTheListAndTakesItsHeightFromIt)
{
    const int before = list->height();
    enterTheMode();
    QCoreApplication::processEvents();
    ASSERT_TRUE(runUntil([&] { return list->height() < before; }));
    EXPECT_LE(reorder->bar()->geometry().bottom(), list->geometry().top());
}

} // namespace

int main(int argc, char **argv)
{
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
