// Tests of the cover's views: the small cover beside the now-playing label, and the
// full-screen now-playing page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/app/coverpictures.h"
#include "views/coverarea.h"
#include "views/coverwidget.h"
#include "views/generalui.h"
#include "views/nowplayingview.h"
#include "views/progressseeker.h"

namespace
{

const QString songText = "<big>Morgenröte</big><br />Ana \"Ace\" Ölund - \"Nordlicht\"";

// Where every part of the panel is, and what the label says.
struct PanelLayout {
    // Copies every rectangle and the text, so the snapshot keeps its values when the panel changes
    // later. Run the pending events before taking one, or the layout may not have been applied
    // yet.
    explicit PanelLayout(const GeneralUI &panel)
        : label(panel.infoLabel->geometry()), progress(panel.progress->geometry()),
          play(panel.playButton->geometry()), list(panel.playlistView->geometry()),
          text(panel.infoLabel->text())
    {
    }
    bool operator==(const PanelLayout &other) const
    {
        return label == other.label && progress == other.progress && play == other.play &&
               list == other.list && text == other.text;
    }
    QRect label, progress, play, list;
    QString text;
};

// The parameter is the size the whole panel is given.
class CoverBesideLabel : public ::testing::TestWithParam<QSize>
{
};

// Takes one snapshot before any cover is set and compares a fresh one with it after each change:
// first cover, other cover, no cover.
TEST_P(CoverBesideLabel, ACoverThatComesOrGoesMovesNothingAndLeavesTheTextAlone)
{
    GeneralUI panel(nullptr);
    panel.resize(GetParam());
    panel.infoLabel->setText(songText);
    panel.show();
    QCoreApplication::processEvents();
    const PanelLayout before(panel);
    // The room for text shrinks while a cover is shown, so the full room has to be read before the
    // first setCover; the last check of the test expects exactly this rectangle back.
    const QRect textRoom = panel.infoLabel->contentsRect();
    EXPECT_FALSE(panel.cover->isVisible());

    panel.cover->setCover(coverImage(Qt::red));
    QCoreApplication::processEvents();
    EXPECT_TRUE(PanelLayout(panel) == before);
    ASSERT_TRUE(panel.cover->isVisible());
    const QRect square = panel.cover->geometry();
    EXPECT_EQ(square.width(), square.height());
    // The side is the label's height, but never more than phoneSide. The checks of the position
    // below treat the geometry as relative to the label, which holds only while the cover is a
    // child of the label. QRect's right() is the last column inside, so in a label 480 wide the
    // cover must end at 479.
    EXPECT_EQ(square.width(), qMin(CoverWidget::phoneSide, panel.infoLabel->height()));
    // At the label's trailing edge, inside it, and the lines end before it.
    EXPECT_EQ(square.right(), panel.infoLabel->width() - 1);
    EXPECT_TRUE(panel.infoLabel->rect().contains(square));
    EXPECT_LT(panel.infoLabel->contentsRect().right(), square.left());

    // Another cover, and then none.
    panel.cover->setCover(coverImage(Qt::blue));
    QCoreApplication::processEvents();
    EXPECT_TRUE(PanelLayout(panel) == before);
    // A null image stands for no cover, and the cover widget must then hide itself and give the
    // text its room back.
    panel.cover->setCover(QImage());
    QCoreApplication::processEvents();
    EXPECT_TRUE(PanelLayout(panel) == before);
    EXPECT_FALSE(panel.cover->isVisible());
    EXPECT_EQ(panel.infoLabel->contentsRect(), textRoom);
}

INSTANTIATE_TEST_SUITE_P(Screens, CoverBesideLabel,
                         ::testing::Values(QSize(240, 320), QSize(480, 800)));

// The cover is set before the panel is shown and is not set again after the panel narrows from 480
// to 300, so its new place can only come from following the label's resize.
TEST(CoverWidget, FollowsTheLabelsSizeAndATapIsAClick)
{
    GeneralUI panel(nullptr);
    panel.resize(480, 800);
    panel.infoLabel->setText(songText);
    panel.cover->setCover(coverImage(Qt::red));
    panel.show();
    QCoreApplication::processEvents();
    panel.resize(300, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.cover->geometry().right(), panel.infoLabel->width() - 1);

    QSignalSpy taps(panel.cover, &QAbstractButton::clicked);
    QTest::mouseClick(panel.cover, Qt::LeftButton);
    EXPECT_EQ(taps.count(), 1);
    EXPECT_EQ(panel.cover->accessibleName(), "Cover");
    // It never takes the keyboard from the buttons and the list.
    EXPECT_EQ(panel.cover->focusPolicy(), Qt::NoFocus);
}

// Grabs the widget as it is painted. The middle shows that the picture is drawn at all, and the
// pixel at (1, 1) that it reaches into the corner and leaves no wide border.
TEST(CoverWidget, DrawsTheCoverScaledIntoItsSquare)
{
    GeneralUI panel(nullptr);
    panel.resize(480, 800);
    panel.infoLabel->setText(songText);
    panel.cover->setCover(coverImage(Qt::red, 300));
    panel.show();
    QCoreApplication::processEvents();
    const QImage drawn = panel.cover->grab().toImage();
    EXPECT_TRUE(near(middleColour(drawn), Qt::red));
    EXPECT_TRUE(near(drawn.pixelColor(1, 1), Qt::red));
}

class NowPlayingOnScreen : public ::testing::TestWithParam<QSize>
{
};

TEST_P(NowPlayingOnScreen, EverythingFitsInOrderAndTheCoverIsAsLargeAsFits)
{
    NowPlayingView view;
    view.resize(GetParam());
    // A title of 200 letters is far wider than either screen. If the title label asked for its
    // full text width, the page's minimum width would grow past the screen and the first check
    // below would fail.
    view.setSong(QString(200, 'T'), "Ana \"Ace\" Ölund", "Nordlicht");
    view.setTime(83, 3605);
    view.setCover(coverImage(Qt::red, 300));
    view.show();
    QCoreApplication::processEvents();

    const QRect page = view.rect();
    // The page's own minimum fits, so nothing is squeezed or cut.
    EXPECT_LE(view.minimumSizeHint().width(), page.width());
    EXPECT_LE(view.minimumSizeHint().height(), page.height());
    // From top to bottom, with one widget for each row. The total time and the other buttons share
    // a row with a widget listed here, so they are checked on their own below. Geometry is
    // relative to the parent, so comparing it with the page's rectangle needs these widgets to be
    // direct children of the view.
    const std::vector<QWidget *> column = {view.coverArea,  view.titleLabel, view.artistLabel,
                                           view.albumLabel, view.progress,   view.elapsedLabel,
                                           view.playButton, view.backButton};
    for (size_t i = 0; i < column.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(column[i]->isVisible());
        EXPECT_TRUE(page.contains(column[i]->geometry()));
        if (i > 0) {
            // Since bottom() is the last row inside a widget, one at y 0 with height 10 ends at 9
            // and the next may start at 10 without a gap.
            EXPECT_LE(column[i - 1]->geometry().bottom(), column[i]->geometry().top());
        }
    }
    // A label lower than its font's height would cut its line of text.
    for (QLabel *label : {view.titleLabel, view.artistLabel, view.albumLabel, view.elapsedLabel})
        EXPECT_GE(label->height(), label->fontMetrics().height());
    EXPECT_TRUE(page.contains(view.totalLabel->geometry()));
    const std::vector<QPushButton *> row = {view.prevButton, view.stopButton, view.playButton,
                                            view.nextButton};
    // The buttons go from left to right, and each must keep its minimum width and a height of 48
    // even on the small screen.
    for (size_t i = 0; i < row.size(); i++) {
        EXPECT_TRUE(page.contains(row[i]->geometry()));
        EXPECT_GE(row[i]->width(), row[i]->minimumWidth());
        EXPECT_GE(row[i]->height(), 48);
        if (i > 0) {
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->geometry().left());
        }
    }

    // A square cover fills the shorter side of its room, centred.
    const QRect cover = view.coverArea->imageRect();
    // The picture's rectangle is in the cover area's own coordinates, so it is compared with that
    // area and not with the page.
    const QSize room = view.coverArea->size();
    EXPECT_EQ(cover.width(), cover.height());
    EXPECT_EQ(cover.width(), qMin(room.width(), room.height()));
    // Guards against a layout that leaves the cover almost no room, which the checks of its shape
    // would still accept: it must be wider than 60 on the 240 screen and wider than 120 on the 480
    // one.
    EXPECT_GT(cover.width(), GetParam().width() / 4);
    EXPECT_TRUE(view.coverArea->rect().contains(cover));
    const QImage drawn = view.coverArea->grab().toImage();
    EXPECT_TRUE(near(drawn.pixelColor(cover.center()), Qt::red));

    // The texts and the time.
    EXPECT_EQ(view.artistLabel->text(), "Ana \"Ace\" Ölund");
    EXPECT_EQ(view.albumLabel->text(), "Nordlicht");
    // 83 s is 1 min 23 s, and 3605 s is an hour and 5 s. The elapsed time shows its hour as well
    // because the total has one; with a total of two minutes it is written as 0:30.
    EXPECT_EQ(view.elapsedLabel->text(), "0:01:23");
    EXPECT_EQ(view.totalLabel->text(), "1:00:05");

    // A cover that goes moves nothing.
    const QRect back = view.backButton->geometry();
    view.setCover(QImage());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.backButton->geometry(), back);
    EXPECT_TRUE(view.coverArea->imageRect().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Screens, NowPlayingOnScreen,
                         ::testing::Values(QSize(240, 320), QSize(480, 800)));

// One spy counts all ways back, so each step must raise its count by exactly one, and the player's
// buttons must leave it at 3.
TEST(NowPlayingView, BackAndTheBackKeyReturnAndTheButtonsSaySo)
{
    NowPlayingView view;
    view.resize(480, 800);
    view.show();
    QCoreApplication::processEvents();
    QSignalSpy back(&view, &NowPlayingView::backRequested);
    QTest::mouseClick(view.backButton, Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
    // The page has the keyboard once shown, and Escape is the back key.
    ASSERT_TRUE(view.isAncestorOf(QApplication::focusWidget()) || !view.isActiveWindow());
    // Escape is sent to a child button and the Back key to the page itself; both have to end in
    // backRequested.
    QTest::keyClick(view.playButton, Qt::Key_Escape);
    EXPECT_EQ(back.count(), 2);
    QTest::keyClick(&view, Qt::Key_Back);
    EXPECT_EQ(back.count(), 3);
    EXPECT_EQ(view.backButton->text(), "Back");

    QSignalSpy previous(&view, &NowPlayingView::previousClicked);
    QSignalSpy stop(&view, &NowPlayingView::stopClicked);
    QSignalSpy play(&view, &NowPlayingView::playPauseClicked);
    QSignalSpy next(&view, &NowPlayingView::nextClicked);
    QTest::mouseClick(view.prevButton, Qt::LeftButton);
    QTest::mouseClick(view.stopButton, Qt::LeftButton);
    QTest::mouseClick(view.playButton, Qt::LeftButton);
    QTest::mouseClick(view.playButton, Qt::LeftButton);
    QTest::mouseClick(view.nextButton, Qt::LeftButton);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(play.count(), 2);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(back.count(), 3);

    // The accessible name tells what a press would do, so it is Pause while playing. It is set
    // through showPlaying, which takes the player's state.
    EXPECT_EQ(view.playButton->accessibleName(), "Play");
    view.showPlaying(true);
    EXPECT_EQ(view.playButton->accessibleName(), "Pause");
    view.showPlaying(false);
    EXPECT_EQ(view.playButton->accessibleName(), "Play");
}

TEST(NowPlayingView, TheBarShowsTheTimeAndATapSeeksOnlyASongWithALength)
{
    NowPlayingView view;
    view.resize(480, 800);
    view.show();
    QCoreApplication::processEvents();
    QSignalSpy seeks(&view, &NowPlayingView::seekRequested);

    view.setTime(30, 120);
    // The full bar is 512 steps, so 30 s of 120 s is a quarter of it, 128.
    EXPECT_EQ(view.progress->value(), 128);
    EXPECT_EQ(view.elapsedLabel->text(), "0:30");
    EXPECT_EQ(view.totalLabel->text(), "2:00");
    EXPECT_TRUE(view.seeker->isSeekable());
    // The tap is at three quarters of the width, and the signal carries that fraction and not
    // seconds. The tolerance of 0.02 allows for rounding to whole pixels.
    QTest::mouseClick(view.progress, Qt::LeftButton, {},
                      QPoint(view.progress->width() * 3 / 4, view.progress->height() / 2));
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_NEAR(seeks.at(0).at(0).toDouble(), 0.75, 0.02);

    // A clock that runs past the end keeps the bar full.
    view.setTime(130, 120);
    EXPECT_EQ(view.progress->value(), 512);

    // A stream: its elapsed time alone, and no seeking.
    view.setTime(65, 0);
    EXPECT_EQ(view.elapsedLabel->text(), "1:05");
    EXPECT_TRUE(view.totalLabel->text().isEmpty());
    // One below the minimum is the value of a reset QProgressBar, which shows no progress, whereas
    // the minimum itself would mean a known position at the start.
    EXPECT_EQ(view.progress->value(), view.progress->minimum() - 1);
    EXPECT_FALSE(view.seeker->isSeekable());
    QTest::mouseClick(view.progress, Qt::LeftButton);
    EXPECT_EQ(seeks.count(), 1);

    // Gives the page a song with a length first, since after the stream there would be no total
    // and no seeking left for clearTime to remove.
    view.setTime(10, 100);
    view.clearTime();
    EXPECT_TRUE(view.elapsedLabel->text().isEmpty());
    EXPECT_TRUE(view.totalLabel->text().isEmpty());
    EXPECT_FALSE(view.seeker->isSeekable());
}

// An empty label could give up its height and let the rows below move up, so both the album's own
// place and the button beneath it are compared.
TEST(NowPlayingView, BlankTextsKeepTheirLines)
{
    NowPlayingView view;
    view.resize(240, 320);
    view.setSong("Title", "Artist", "Album");
    view.show();
    QCoreApplication::processEvents();
    const QRect back = view.backButton->geometry();
    const QRect album = view.albumLabel->geometry();
    view.setSong("Title", QString(), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.backButton->geometry(), back);
    EXPECT_EQ(view.albumLabel->geometry(), album);
}

} // namespace

int main(int argc, char **argv)
{
    // No widget may be built before the QApplication exists, and it has to outlive the tests, so
    // it stays on main's stack around the whole run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
