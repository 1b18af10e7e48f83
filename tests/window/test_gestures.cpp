// Tests of a finger on the phone's lists: what a tap, a hold and drags of several lengths
// and speeds deliver to a list whose held presses open a menu (the platform's stylus mode),
// and what the list does with it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>
#include <QStyleHints>
#include <QTest>
#include <QVector>

#include "platform/qtopiaapplication.h"
#include "platform/qtopiaitemdelegate.h"
#include "platform/stylusfilter.h"
#include "tests/app/eventloop.h"

namespace
{

// The presses and releases that reach the list's viewport, and whether a move did.
struct EventLog : QObject {
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            entries.append(QStringLiteral("%1 %2").arg(
                event->type() == QEvent::MouseButtonPress ? "press" : "release",
                mouse->button() == Qt::RightButton ? "right" : "left"));
            break;
        }
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
                movesSeen = true;
            break;
        default:
            break;
        }
        return false;
    }
    QStringList entries;
    bool movesSeen = false;
};

// A finger put down on the list, moved by each offset in turn (downwards, in pixels from
// where it came down), held still at the end for a while or not, and lifted.
struct Gesture {
    const char *name;
    QVector<int> offsets;
    bool holdAtEnd;
    QStringList delivered;
    bool activates;
};

void PrintTo(const Gesture &gesture, std::ostream *out)
{
    *out << gesture.name;
}

int dragDistance()
{
    return QGuiApplication::styleHints()->startDragDistance();
}

class GestureTest : public ::testing::TestWithParam<Gesture>
{
protected:
    void SetUp() override
    {
        // Set up as the program's lists are.
        list.setItemDelegate(new QtopiaItemDelegate(&list));
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (int i = 0; i < 80; ++i)
            list.addItem(QStringLiteral("Entry %1").arg(i));
        list.resize(240, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // Filters run last installed first: this one sees what the stylus filter lets through.
        list.viewport()->installEventFilter(&log);
        QtopiaApplication::setStylusOperation(&list, QtopiaApplication::RightOnHold);
        filter = list.viewport()->findChild<StylusFilter *>();
        QObject::connect(&list, &QListWidget::itemActivated,
                         [this](QListWidgetItem *item) { activated.append(list.row(item)); });
    }

    QListWidget list;
    EventLog log;
    StylusFilter *filter = nullptr;
    QList<int> activated;
};

TEST_P(GestureTest, DeliversOnlyWhatTheFingerMeant)
{
    const Gesture &gesture = GetParam();
    ASSERT_NE(filter, nullptr);
    const QPoint start = list.visualItemRect(list.item(3)).center();
    QWidget *viewport = list.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QPoint at = start;
    for (int offset : gesture.offsets) {
        at = start + QPoint(0, offset);
        QTest::mouseMove(viewport, at, 5);
    }
    if (gesture.holdAtEnd) {
        ASSERT_TRUE(runUntil([&] { return log.entries.contains(QStringLiteral("press right")); },
                             5 * StylusFilter::holdMs));
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();

    EXPECT_EQ(log.entries, gesture.delivered);
    // A list that saw the finger move would select what it passed over.
    EXPECT_FALSE(log.movesSeen);
    EXPECT_EQ(activated, gesture.activates ? QList<int>({3}) : QList<int>());
    if (!gesture.activates && !gesture.holdAtEnd) {
        EXPECT_TRUE(list.selectedItems().isEmpty());
    }
    EXPECT_FALSE(filter->holdTimer()->isActive());
}

const QStringList tap = {QStringLiteral("press left"), QStringLiteral("release left")};
const QStringList hold = {QStringLiteral("press right"), QStringLiteral("release right")};

INSTANTIATE_TEST_SUITE_P(
    Fingers, GestureTest,
    ::testing::Values(
        Gesture{"Tap", {}, false, tap, true},
        Gesture{"WobbleWithinTheDragDistance", {2, -2, dragDistance() - 1}, false, tap, true},
        Gesture{"MoveOfTheDragDistance", {dragDistance()}, false, {}, false},
        Gesture{"SlowShortDrag", {3, 6, 9, 12, 15}, false, {}, false},
        Gesture{"FastLongDrag", {-60, -120, -180, -240}, false, {}, false},
        Gesture{"SlowLongDrag", {-10, -20, -30, -40, -50, -60, -70, -80, -90}, false, {}, false},
        Gesture{"DragBackToWhereItBegan", {-40, -80, -40, 0}, false, {}, false},
        Gesture{"Hold", {}, true, hold, false},
        Gesture{"HoldWithAWobble", {1, -2, 3}, true, hold, false}),
    [](const ::testing::TestParamInfo<Gesture> &info) { return std::string(info.param.name); });

TEST_F(GestureTest, AFingerThatMovedAwayDoesNotHoldHoweverLongItRests)
{
    QWidget *viewport = list.viewport();
    const QPoint start = list.visualItemRect(list.item(3)).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_TRUE(filter->holdTimer()->isActive());
    QTest::mouseMove(viewport, start + QPoint(0, dragDistance()), 5);
    // Without its timer nothing can become a hold any more.
    EXPECT_FALSE(filter->holdTimer()->isActive());
    QTest::mouseMove(viewport, start, 5);
    EXPECT_FALSE(filter->holdTimer()->isActive());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_EQ(log.entries, QStringList());
    EXPECT_EQ(activated, QList<int>());
}

TEST_F(GestureTest, ALongDragScrollsTheListByItsContent)
{
    QWidget *viewport = list.viewport();
    // The list lays its entries out once the event loop runs; before, it has nothing to scroll.
    ASSERT_TRUE(runUntil([&] { return list.verticalScrollBar()->maximum() > 150; }));
    const QPoint start = list.visualItemRect(list.item(6)).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 10; ++step) {
        // The finger's speed: the scroller moves the content at its own frames in between.
        QTest::qWait(20);
        QTest::mouseMove(viewport, start - QPoint(0, 15 * step), 20);
    }
    EXPECT_EQ(QScroller::scroller(viewport)->state(), QScroller::Dragging);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 150), 20);
    EXPECT_TRUE(runUntil([&] { return list.verticalScrollBar()->value() >= 100; }, 3000))
        << list.verticalScrollBar()->value();
    EXPECT_EQ(log.entries, QStringList());
    EXPECT_EQ(activated, QList<int>());
}

} // namespace

int main(int argc, char **argv)
{
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
