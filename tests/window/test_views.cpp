// Tests of the views: icon loading, the now-playing panel, the sliding label and the
// collection dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeLine>
#include <functional>

#include "platform/qtopiaitemdelegate.h"
#include "tests/app/eventloop.h"
#include "views/collectiondialog.h"
#include "views/generalui.h"
#include "views/lineelider.h"
#include "views/qslidelabel.h"

// Reaches the dialog's private state, which the tests check after driving it.
struct CollectionDialogProbe {
    // Only a reference is kept, so the probe must not outlive its dialog.
    explicit CollectionDialogProbe(CollectionDialog &dialog) : dialog(dialog) {}
    int level() const { return dialog.level; }
    QTimer &infoTimer() { return dialog.infoTimer; }
    QListWidget *list() const { return dialog.listWidget; }
    QSlideLabel *infoLine() const { return dialog.infoLine; }
    CollectionDialog &dialog;
};

namespace
{

// Bare file names with neither folder nor extension, handed to loadIcon() as they stand.
const char *const iconNames[] = {
    "media-skip-backward", "media-playback-stop",    "media-playback-start", "media-playback-pause",
    "media-skip-forward",  "media-playlist-current", "media-playlist-none",
};

// An icon made from a missing file is not null, it just yields no pixmap.
bool hasImage(const QIcon &icon)
{
    return !icon.pixmap(48, 48).isNull();
}

// Runs the test in another working directory and comes back, whatever happens.
struct WorkingDirectory {
    // The initializer saves the old directory before the body changes it; the other way round the
    // destructor would return to the wrong place.
    explicit WorkingDirectory(const QString &path) : previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so later tests
    // still find their relative paths.
    ~WorkingDirectory() { QDir::setCurrent(previous); }
    QString previous;
};

// The path below is relative, so the test program has to be started in the directory that contains
// pics/korvo.
TEST(Icons, EveryIconIsAnSvgFileNamedWithoutExtensionAndLoads)
{
    for (const char *name : iconNames) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral("./pics/korvo/icons/") + QLatin1String(name);
        EXPECT_TRUE(QFileInfo(path).suffix().isEmpty());
        // With no suffix to go by, the reader has to recognise SVG from the file's content. An
        // unreadable file gives an empty format and fails here.
        EXPECT_EQ(QImageReader(path).format(), QByteArray("svg"));
        const QIcon icon = loadIcon(QLatin1String(name));
        EXPECT_FALSE(icon.isNull());
        const QPixmap pixmap = icon.pixmap(48, 48);
        // The ASSERT ends the whole test at the first icon without a picture, so the names after
        // it go unchecked in that run.
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(48, 48));
    }
}

TEST(Icons, TheNameIsTheFileNameAndNothingElseIsTried)
{
    // The file exists without the suffix only, so adding ".svg" names a different file and must
    // give no picture.
    EXPECT_FALSE(hasImage(loadIcon(QStringLiteral("media-skip-forward.svg"))));
    EXPECT_FALSE(hasImage(loadIcon(QStringLiteral("no-such-icon"))));
    EXPECT_FALSE(hasImage(loadIcon(QString())));
    // Every entry of a long playlist shares one icon.
    EXPECT_EQ(loadIcon(QStringLiteral("media-playlist-none")).cacheKey(),
              loadIcon(QStringLiteral("media-playlist-none")).cacheKey());
}

// Whether any folder after the working directory's own has the icon.
bool foundElsewhere(const char *name)
{
    // mid(1) drops the first folder, the one that depends on the working directory. With a single
    // folder in the list the rest is empty and the answer is false.
    const QStringList folders = iconFolders().mid(1);
    for (const QString &folder : folders)
        if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)))
            return true;
    return false;
}

// What is expected is worked out by foundElsewhere() and not fixed to false, because the machine
// running the test may have some of these icons in one of the other folders.
TEST(Icons, FromAnotherWorkingDirectoryOnlyTheOtherFoldersAreSearchedAndThePanelStillBuilds)
{
    // Loaded here first, so a cache that ignored the directory would hand them out below.
    ASSERT_TRUE(hasImage(loadIcon(QStringLiteral("media-playback-start"))));
    // Declared outside the inner block, so the working directory is restored before this directory
    // is removed.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    {
        WorkingDirectory there(elsewhere.path());
        for (const char *name : iconNames)
            EXPECT_EQ(hasImage(loadIcon(QLatin1String(name))), foundElsewhere(name)) << name;
        // Built after the directory change and destroyed before it is undone, so its icons are
        // looked up from the empty directory.
        GeneralUI panel(nullptr);
        EXPECT_EQ(hasImage(panel.playButton->icon()), foundElsewhere("media-playback-start"));
        panel.show();
        QCoreApplication::processEvents();
    }
    // Back in the first directory the icon must be found again: a failed lookup made elsewhere
    // must not stick.
    EXPECT_TRUE(hasImage(loadIcon(QStringLiteral("media-playback-start"))));
}

TEST(GeneralUI, ChildrenAreSetUpAsTheControllerExpects)
{
    GeneralUI panel(nullptr);
    EXPECT_STREQ(panel.metaObject()->className(), "GeneralUI");
    EXPECT_EQ(panel.frameStyle(), 0);
    EXPECT_TRUE(panel.infoLabel->text().isEmpty());
    // This is an exact comparison. The usual label default, left combined with vertical centre,
    // would fail it.
    EXPECT_EQ(panel.infoLabel->alignment(), Qt::AlignVCenter);
    EXPECT_EQ(panel.infoLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(panel.infoLabel->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(panel.progress->minimum(), 0);
    EXPECT_EQ(panel.progress->maximum(), 512);
    // A progress bar that has been given no value yet stands one below its minimum, here 0 - 1 =
    // -1, which is different from a track at position 0.
    EXPECT_EQ(panel.progress->value(), panel.progress->minimum() - 1);

    struct Button {
        QPushButton *button;
        const char *icon;
    };
    const Button buttons[] = {{panel.prevButton, "media-skip-backward"},
                              {panel.stopButton, "media-playback-stop"},
                              {panel.playButton, "media-playback-start"},
                              {panel.nextButton, "media-skip-forward"}};
    for (const Button &b : buttons) {
        SCOPED_TRACE(b.icon);
        EXPECT_TRUE(b.button->text().isEmpty());
        EXPECT_TRUE(b.button->isFlat());
        EXPECT_EQ(b.button->iconSize(), QSize(48, 48));
        // Equal cache keys mean that both icons share the same data, which is stricter than
        // looking alike.
        EXPECT_EQ(b.button->icon().cacheKey(), loadIcon(QLatin1String(b.icon)).cacheKey());
        EXPECT_EQ(b.button->parentWidget(), panel.prevButton->parentWidget());
    }

    QListWidget *list = panel.playlistView;
    EXPECT_EQ(list->count(), 0);
    // 22 is QFrame::StyledPanel (6) combined with QFrame::Plain (16).
    EXPECT_EQ(list->frameStyle(), 22);
    EXPECT_EQ(list->iconSize(), QSize(22, 22));
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    // qobject_cast gives null for a delegate of another class, so this checks the type and not
    // just that a delegate is set.
    EXPECT_NE(qobject_cast<QtopiaItemDelegate *>(list->itemDelegate()), nullptr);
}

TEST(GeneralUI, TopToBottomLabelProgressButtonsPlaylistWhichTakesTheRest)
{
    GeneralUI panel(nullptr);
    panel.resize(320, 600);
    panel.show();
    QCoreApplication::processEvents();
    // y() alone is relative to a widget's own parent. Mapping to the panel makes the heights
    // comparable even for widgets inside a nested container.
    auto top = [&](QWidget *w) { return w->mapTo(&panel, QPoint(0, 0)).y(); };
    EXPECT_LT(top(panel.infoLabel), top(panel.progress));
    EXPECT_LT(top(panel.progress), top(panel.playButton));
    EXPECT_LT(top(panel.playButton), top(panel.playlistView));
    const QList<QPushButton *> row = {panel.prevButton, panel.stopButton, panel.playButton,
                                      panel.nextButton};
    // Compares neighbours, so three steps cover the four buttons. Plain x() is enough because the
    // buttons share one parent.
    for (int i = 1; i < row.size(); ++i)
        EXPECT_LT(row[i - 1]->x(), row[i]->x());
    // Swapping the play button's icon leaves the row as it was.
    const QRect before = panel.playButton->geometry();
    panel.playButton->setIcon(loadIcon(QStringLiteral("media-playback-pause")));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.playButton->geometry(), before);

    const QRect list = panel.playlistView->geometry();
    // At a panel height of 600 the list must be taller than 300 and reach at least to 580, which
    // leaves up to 20 pixels for a margin below it.
    EXPECT_GT(list.height(), 600 / 2);
    EXPECT_GE(list.bottom(), panel.height() - 20);
}

TEST(GeneralUI, ALongEntryNeverScrollsTheListSideways)
{
    GeneralUI panel(nullptr);
    panel.resize(240, 320);
    QListWidget *list = panel.playlistView;
    // 400 letters are far wider than the 240 pixel panel, so this row would overflow unless its
    // width is held to the view. The list takes ownership of the items.
    list->addItem(new QListWidgetItem(loadIcon(QStringLiteral("media-playlist-current")),
                                      QString(400, QLatin1Char('m'))));
    list->addItem(new QListWidgetItem(loadIcon(QStringLiteral("media-playlist-none")),
                                      QStringLiteral("short")));
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // A hidden scroll bar can still have a range, and the view could then move sideways by other
    // means. A maximum of 0 rules that out.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(list->visualItemRect(list->item(0)).width(), list->viewport()->width());
}

TEST(GeneralUI, ButtonsAndPlaylistAreNamedAndThePlayButtonIsNamedAfterItsIcon)
{
    GeneralUI panel(nullptr);
    const std::pair<QWidget *, const char *> named[] = {{panel.prevButton, "Previous"},
                                                        {panel.stopButton, "Stop"},
                                                        {panel.playButton, "Play"},
                                                        {panel.nextButton, "Next"}};
    for (const auto &n : named) {
        // The conversion to std::string makes this a comparison of contents and not of pointers,
        // and gives readable text when it fails.
        EXPECT_EQ(n.first->accessibleName().toStdString(), n.second);
        EXPECT_EQ(n.first->toolTip().toStdString(), n.second);
    }
    EXPECT_EQ(panel.playlistView->accessibleName().toStdString(), "Playlist");

    const QRect before = panel.playButton->geometry();
    // The button shows what a press will do, not the current state: while playing it offers
    // "Pause", otherwise "Play". Icon, accessible name and tool tip have to change together.
    panel.showPlaying(true);
    EXPECT_EQ(panel.playButton->icon().cacheKey(),
              loadIcon(QStringLiteral("media-playback-pause")).cacheKey());
    EXPECT_EQ(panel.playButton->accessibleName().toStdString(), "Pause");
    EXPECT_EQ(panel.playButton->toolTip().toStdString(), "Pause");
    panel.showPlaying(false);
    EXPECT_EQ(panel.playButton->icon().cacheKey(),
              loadIcon(QStringLiteral("media-playback-start")).cacheKey());
    EXPECT_EQ(panel.playButton->accessibleName().toStdString(), "Play");
    EXPECT_EQ(panel.playButton->toolTip().toStdString(), "Play");
    EXPECT_EQ(panel.playButton->geometry(), before);
    EXPECT_EQ(panel.playButton->iconSize(), QSize(48, 48));
}

struct ElisionCase {
    const char *name;
    QString text;
    // Decides whether tags in the text count as markup or as ordinary characters.
    Qt::TextFormat format;
    QStringList shown; // the lines when they fit; "…" marks a line that must be cut
};

TEST(InfoLabel, LinesWiderThanTheLabelEndInAnEllipsisAndTheTextStaysWhole)
{
    const QString longTitle(300, QLatin1Char('T'));
    const QString ellipsis(QChar(0x2026));
    // The length of each shown list is also the expected number of lines. "<br />" splits a text
    // in two, "&amp;" must come out as "&", and the "<b>" of the last case is plain text, so it is
    // part of the path and not a tag.
    const std::vector<ElisionCase> cases = {
        {"short song",
         "<big>Song &amp; Dance</big><br />Band - \"Record\"",
         Qt::AutoText,
         {"Song & Dance", "Band - \"Record\""}},
        {"long title, short artist",
         "<big>" + longTitle + "</big><br />Band",
         Qt::AutoText,
         {ellipsis, "Band"}},
        {"long title, artist and album",
         "<big>" + longTitle + "</big><br />" + QString(300, 'A') + " - \"" + QString(300, 'B') +
             "\"",
         Qt::AutoText,
         {ellipsis, ellipsis}},
        {"long path", "dir/" + QString(300, 'p') + ".ogg", Qt::PlainText, {ellipsis}},
        {"markup-looking path", "<b>" + QString(300, 'p'), Qt::PlainText, {ellipsis}},
    };
    GeneralUI panel(nullptr);
    panel.resize(300, 400);
    panel.show();
    QCoreApplication::processEvents();
    QLabel *label = panel.infoLabel;
    for (const ElisionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The label is reused for all cases, so the format has to be set each time and not only
        // where it differs from the default.
        label->setTextFormat(c.format);
        label->setText(c.text);
        QCoreApplication::processEvents();
        // The panel never asks for more room than it has, and the label keeps its text.
        EXPECT_LE(panel.minimumSizeHint().width(), 300);
        EXPECT_LE(label->geometry().right(), panel.width());
        EXPECT_EQ(label->text(), c.text);

        // The contents rectangle leaves out frame and margins, so this is the room the text really
        // has.
        const int width = label->contentsRect().width();
        const QVector<LineElider::Line> lines = LineElider::elidedLines(label, width);
        // Has to be an ASSERT, since the loop below uses the same index for both lists.
        ASSERT_EQ(lines.size(), c.shown.size());
        for (int i = 0; i < lines.size(); ++i) {
            // Measured in the line's own font. The title is set in a bigger one, so the label's
            // font would give too small a width.
            EXPECT_LE(QFontMetrics(lines[i].font).horizontalAdvance(lines[i].text), width);
            if (c.shown[i] == ellipsis) {
                EXPECT_TRUE(lines[i].text.endsWith(ellipsis)) << lines[i].text.toStdString();
                // More than two characters means at least two letters of the text before the
                // ellipsis, so a line reduced to the bare "…" fails.
                EXPECT_GT(lines[i].text.size(), 2);
            } else {
                EXPECT_EQ(lines[i].text, c.shown[i]);
            }
        }
        // Painting goes through the elider's own drawing when a line is cut.
        EXPECT_FALSE(label->grab().isNull());
    }
    // The title line is drawn in the bigger font of the title.
    label->setTextFormat(Qt::AutoText);
    // The last case left the label in plain text. Without the return to AutoText the tags would be
    // shown literally and there would be one line instead of two.
    label->setText("<big>Title</big><br />Band");
    const QVector<LineElider::Line> lines = LineElider::elidedLines(label, 300);
    ASSERT_EQ(lines.size(), 2);
    // QFontInfo gives the size in pixels whether the font was set in points or in pixels, while
    // QFont::pixelSize() is -1 for a font set in points.
    EXPECT_GT(QFontInfo(lines[0].font).pixelSize(), QFontInfo(lines[1].font).pixelSize());
}

TEST(GeneralUI, ThePlaylistPainterGoesWithThePanel)
{
    auto *panel = new GeneralUI(nullptr);
    // QPointer turns null when its object is destroyed, so it can be asked after the delete, where
    // a plain pointer would dangle.
    QPointer<QAbstractItemDelegate> delegate = panel->playlistView->itemDelegate();
    ASSERT_FALSE(delegate.isNull());
    delete panel;
    EXPECT_TRUE(delegate.isNull());
}

// Gives each test a fresh, idle label showing "start", along with the time line that drives it, so
// tests can move a slide by hand instead of waiting.
struct SlideLabelFixture : ::testing::Test {
    void SetUp() override
    {
        label = new QSlideLabel(QStringLiteral("start"), nullptr);
        label->resize(200, label->minimumHeight());
        label->show();
        // The time line is reached as a child object of the label, so it has to keep the label as
        // its parent for these tests to work.
        timeLine = label->findChild<QTimeLine *>();
        ASSERT_NE(timeLine, nullptr);
    }
    // Also destroys the time line, which is the label's child, so timeLine must not be deleted
    // separately. It runs even if SetUp() failed.
    void TearDown() override { delete label; }

    bool sliding() const { return timeLine->state() == QTimeLine::Running; }
    // Brings the running slide to its end, as the last tick of the time line does.
    void finishSlide()
    {
        ASSERT_TRUE(sliding());
        // Setting the time to the full duration finishes the slide within this call. If more texts
        // are queued the next slide has already begun on return, so sliding() may still be true.
        timeLine->setCurrentTime(timeLine->duration());
    }

    QSlideLabel *label = nullptr;
    QTimeLine *timeLine = nullptr;
};

TEST_F(SlideLabelFixture, TimeLineHasTheSlideSettings)
{
    // 500 ms with an update every 40 ms gives about 12 steps and then the end position.
    EXPECT_EQ(timeLine->duration(), 500);
    EXPECT_EQ(timeLine->updateInterval(), 40);
    EXPECT_EQ(timeLine->loopCount(), 1);
    EXPECT_EQ(timeLine->direction(), QTimeLine::Forward);
    // The halfway test below relies on this curve, which is symmetric around its middle.
    EXPECT_EQ(timeLine->easingCurve().type(), QEasingCurve::InOutSine);
    EXPECT_FALSE(sliding());
    EXPECT_EQ(label->currentText(), QStringLiteral("start"));
}

// No event loop runs here, so the time line moves only when the test sets it, and exact times such
// as 200 and 0 can be compared.
TEST_F(SlideLabelFixture, TextsQueuedDuringASlideAreShownInOrderEachWithItsOwnSlide)
{
    label->queueText(QStringLiteral("one"));
    ASSERT_TRUE(sliding());
    timeLine->setCurrentTime(200);
    label->queueText(QStringLiteral("two"));
    label->queueText(QStringLiteral("three"));
    // Queuing during a slide leaves it where it is.
    EXPECT_EQ(timeLine->currentTime(), 200);
    // The current text remains the outgoing one until its slide has ended, even though "one" is
    // already on its way in.
    EXPECT_EQ(label->currentText(), QStringLiteral("start"));

    const QString expected[] = {QStringLiteral("one"), QStringLiteral("two"),
                                QStringLiteral("three")};
    for (int i = 0; i < 3; ++i) {
        finishSlide();
        EXPECT_EQ(label->currentText(), expected[i]);
        // Ending the slide of "one" (i = 0) starts "two", and ending "two" starts "three". After
        // "three" (i = 2) the queue is empty and the label rests.
        EXPECT_EQ(sliding(), i < 2);
        if (i < 2) {
            EXPECT_EQ(timeLine->currentTime(), 0);
        }
    }
}

TEST_F(SlideLabelFixture, TheSameTextAndTheEmptyTextEachGetAFullSlide)
{
    // In turn: "start" over itself, blank over "start", then blank over blank. A shortcut for
    // unchanged or empty text would leave the label idle and fail the check for a slide.
    const QString texts[] = {QStringLiteral("start"), QString(), QString()};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        label->queueText(text);
        EXPECT_TRUE(sliding());
        finishSlide();
        EXPECT_FALSE(sliding());
        EXPECT_EQ(label->currentText(), text);
    }
}

TEST_F(SlideLabelFixture, ARealSlideRunsToItsEndOnTheEventLoop)
{
    label->queueText(QStringLiteral("a"));
    label->queueText(QStringLiteral("b"));
    // Waiting for the first idle moment is enough, because the slide of "b" starts as that of "a"
    // ends, with no rest in between. Two slides take about a second.
    ASSERT_TRUE(runUntil([&] { return !sliding(); }, 10000));
    EXPECT_EQ(label->currentText(), QStringLiteral("b"));
}

TEST(SlideLabel, MinimumHeightIsTheLineHeightPlusThreeFixedAtConstruction)
{
    QSlideLabel label(QString(), nullptr);
    const int expected = QFontMetrics(label.font()).height() + 3;
    EXPECT_EQ(label.minimumHeight(), expected);
    QFont big = label.font();
    big.setPointSize(big.pointSize() * 3);
    label.setFont(big);
    // The height is worked out once from the font in use at construction, so a label given a
    // larger font later needs its height set by whoever changes the font.
    EXPECT_EQ(label.minimumHeight(), expected);
}

// Which rows of the label's own painting carry ink.
struct Ink {
    bool top = false;
    bool bottom = false;
    // Column of the leftmost painted pixel, or -1 if nothing was painted.
    int left = -1;
};

Ink inkOf(QSlideLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32);
    // Starting from full transparency lets a pixel's alpha tell whether the label painted it.
    image.fill(Qt::transparent);
    // The flags are left empty on purpose: the default ones also draw the window background, which
    // would make the whole image count as ink.
    label->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    Ink ink;
    // For a height of 40, rows 0 to 19 count as top and rows 20 to 39 as bottom. The whole image
    // is scanned, since a later row may start further left.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                (y < image.height() / 2 ? ink.top : ink.bottom) = true;
                if (ink.left < 0 || x < ink.left)
                    ink.left = x;
            }
    return ink;
}

TEST_F(SlideLabelFixture, HalfwayTheOutgoingTextIsAboveAndTheIncomingBelow)
{
    label->resize(200, 40);
    struct Case {
        QString shown, incoming;
        bool top, bottom;
    };
    // One of the two texts is blank in each case, so the half that carries ink shows where the
    // other one is.
    const Case cases[] = {
        {QStringLiteral("HHHH"), QString(), true, false},
        {QString(), QStringLiteral("HHHH"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        label->queueText(c.shown);
        // The first slide only puts the outgoing text in place; the slide under test starts with
        // the next queueText().
        finishSlide();
        label->queueText(c.incoming);
        // Halfway through the time the ease-in-out curve is at exactly half, so each text
        // has its own half of the widget.
        timeLine->setCurrentTime(timeLine->duration() / 2);
        const Ink ink = inkOf(label);
        EXPECT_EQ(ink.top, c.top);
        EXPECT_EQ(ink.bottom, c.bottom);
        // Leaves the label idle for the next case. During a running slide, queueText() would only
        // add to the queue.
        finishSlide();
    }
}

TEST_F(SlideLabelFixture, IdleTextIsDrawnFromTheLeftEdgeAcrossTheMiddle)
{
    label->resize(200, 40);
    const Ink ink = inkOf(label);
    EXPECT_TRUE(ink.top);
    EXPECT_TRUE(ink.bottom);
    // Checked apart from the upper bound because -1, for no ink at all, would pass that one. The 4
    // pixels leave room for the blank edge of the first letter.
    EXPECT_GE(ink.left, 0);
    EXPECT_LT(ink.left, 4);
}

struct CollectionDialogFixture : ::testing::Test {
    // The probe binds to the dialog, so dialog has to stay declared before probe: members are
    // built in the order of their declaration.
    CollectionDialogFixture() : probe(dialog) {}

    // Activates the row as a person does, by keyboard: the list reports the activation.
    void activate(int row)
    {
        QListWidget *list = probe.list();
        // The Return key acts on the current row, so that has to be set first.
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Return);
    }

    CollectionDialog dialog;
    CollectionDialogProbe probe;
    QStringList texts;
    QList<int> roles;
};

TEST_F(CollectionDialogFixture, IsBuiltAsTheBrowserExpects)
{
    EXPECT_STREQ(dialog.metaObject()->className(), "CollectionDialog");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MPD collection"));
    EXPECT_EQ(probe.level(), 0);
    QListWidget *list = probe.list();
    EXPECT_EQ(list->parentWidget(), &dialog);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    // The dialog's constructor combines StyledPanel (6) and Plain (16), which makes 22.
    EXPECT_EQ(list->frameStyle(), 22);
    EXPECT_NE(qobject_cast<QtopiaItemDelegate *>(list->itemDelegate()), nullptr);
    EXPECT_EQ(probe.infoLine()->parentWidget(), &dialog);
    EXPECT_TRUE(probe.infoLine()->currentText().isEmpty());
    EXPECT_EQ(probe.infoTimer().interval(), 3000);
    EXPECT_TRUE(probe.infoTimer().isSingleShot());
    // The countdown begins with the first setInfo(), not with the dialog.
    EXPECT_FALSE(probe.infoTimer().isActive());

    dialog.resize(240, 320);
    dialog.show();
    QCoreApplication::processEvents();
    // Both widgets are direct children of the dialog, as checked above, so their y() values share
    // one origin.
    EXPECT_LT(probe.infoLine()->y(), list->y());
}

TEST_F(CollectionDialogFixture, ActivatingAnEntryReportsItsTextAndTheLevelPlusOne)
{
    // Connected once, outside the loop. Connecting for each case would report later activations
    // several times.
    QObject::connect(&dialog, &CollectionDialog::itemSelected, [&](QString str, int role) {
        texts.append(str);
        roles.append(role);
    });
    struct Case {
        QStringList items;
        int level;
        int row;
        const char *text;
    };
    // ".." has no special treatment here: it is reported like any other entry, with level 1 + 1 =
    // 2. The last case picks the second of two equal titles and reports 3.
    const Case cases[] = {
        {{"Artist A", "Artist B"}, 0, 1, "Artist B"},
        {{"..", "Album"}, 1, 0, ".."},
        {{"..", "Title", "Title"}, 2, 2, "Title"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        texts.clear();
        roles.clear();
        dialog.setList(c.items, c.level);
        activate(c.row);
        // Comparing whole lists also catches an activation that is reported twice or a report made
        // by setList() itself.
        EXPECT_EQ(texts, QStringList({QLatin1String(c.text)}));
        EXPECT_EQ(roles, QList<int>({c.level + 1}));
    }
}

TEST_F(CollectionDialogFixture, SetListKeepsOrderAndDuplicatesAndAnEmptyListStillSetsTheLevel)
{
    // Unsorted, with a repeated entry and an empty one, so sorting, merging or skipping entries
    // would each show up.
    const QStringList items = {"b", "a", "b", ""};
    dialog.setList(items, 1);
    QStringList shown;
    for (int row = 0; row < probe.list()->count(); ++row)
        shown.append(probe.list()->item(row)->text());
    EXPECT_EQ(shown, items);
    EXPECT_EQ(probe.level(), 1);

    dialog.setList({}, 2);
    EXPECT_EQ(probe.list()->count(), 0);
    EXPECT_EQ(probe.level(), 2);
}

TEST_F(CollectionDialogFixture, AReceiverThatReplacesTheListDuringTheReportIsSafe)
{
    dialog.setList({"Artist", "Other"}, 0);
    // setList() clears the list and so deletes the item being reported. This works because
    // listItemActivated() copies the text before it emits and does not touch the item afterwards.
    QObject::connect(&dialog, &CollectionDialog::itemSelected, [&](QString str, int role) {
        // As the browser does: the activated item is deleted before the report returns.
        dialog.setList({"..", "Album of " + str}, role);
        texts.append(str);
    });
    activate(0);
    EXPECT_EQ(texts, QStringList({"Artist"}));
    // The role reported for level 0 is 1, and the receiver passed it back as the new level.
    EXPECT_EQ(probe.level(), 1);
    ASSERT_EQ(probe.list()->count(), 2);
    EXPECT_EQ(probe.list()->item(1)->text(), QStringLiteral("Album of Artist"));
}

TEST_F(CollectionDialogFixture, InfoTextsSlideInAndTheLineClearsThreeSecondsAfterTheLast)
{
    QSlideLabel *line = probe.infoLine();
    QTimeLine *timeLine = line->findChild<QTimeLine *>();
    dialog.setInfo(QStringLiteral("\"first\""));
    ASSERT_TRUE(probe.infoTimer().isActive());
    // A fresh countdown has 3000 ms left. The lower bound allows 500 ms for a slow machine.
    EXPECT_GT(probe.infoTimer().remainingTime(), 2500);

    // Some time later a second text: the timer starts over from the full three seconds.
    ASSERT_TRUE(runUntil([&] { return probe.infoTimer().remainingTime() < 2400; }, 10000));
    dialog.setInfo(QStringLiteral("\"second\""));
    // Just before, less than 2400 ms were left, so more than 2600 can only come from a restart.
    EXPECT_GT(probe.infoTimer().remainingTime(), 2600);

    // Both texts slide in, one after the other.
    ASSERT_TRUE(runUntil([&] { return timeLine->state() != QTimeLine::Running; }, 10000));
    EXPECT_EQ(line->currentText(), QStringLiteral("\"second\""));

    // The timer's expiry slides the line to blank.
    ASSERT_TRUE(QMetaObject::invokeMethod(&probe.infoTimer(), "timeout"));
    // Invoking the signal by name emits it without the wait. It is connected to resetInfo(), which
    // queues an empty text, so the slide is already running when the call returns.
    EXPECT_EQ(timeLine->state(), QTimeLine::Running);
    timeLine->setCurrentTime(timeLine->duration());
    EXPECT_TRUE(line->currentText().isEmpty());

    // Clearing a blank line slides blank over blank.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "resetInfo"));
    // Blank over blank still gets a slide, since neither resetInfo() nor the label skips an
    // unchanged text.
    EXPECT_EQ(timeLine->state(), QTimeLine::Running);
    timeLine->setCurrentTime(timeLine->duration());
    EXPECT_TRUE(line->currentText().isEmpty());
}

TEST_F(CollectionDialogFixture, EntriesAreLargeEnoughForAFinger)
{
    // The second entry is far wider than the dialog, so the width check below has something to
    // hold back.
    dialog.setList({"Artist", QString(300, QLatin1Char('x'))}, 0);
    dialog.resize(240, 320);
    dialog.show();
    QCoreApplication::processEvents();
    QListWidget *list = probe.list();
    for (int row = 0; row < list->count(); ++row) {
        const QRect rect = list->visualItemRect(list->item(row));
        // Row heights are only meaningful once the dialog has been shown and laid out, hence the
        // processEvents() above.
        EXPECT_GE(rect.height(), 36);
        EXPECT_LE(rect.width(), list->viewport()->width());
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

} // namespace

// The program has its own main() because widgets, fonts and pixmaps need a QApplication to exist
// first.
int main(int argc, char **argv)
{
    // Created before the tests run and destroyed after them, so no widget of a test outlives it.
    // Qt takes its own options out of argc and argv here, and GoogleTest then reads what is left.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
