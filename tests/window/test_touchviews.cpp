// Tests of the views made for a finger: the notice's text that wraps and cuts, the volume
// slider that a tap moves, the field labels, the overlay that says what a control did, the
// panel's two-line label, the finger-sized rows and switches and the disabled icons of the
// phone's style, and the folders the icons are found in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/fingersize.h"
#include "platform/phonestyle.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "views/feedbackoverlay.h"
#include "views/fieldlabel.h"
#include "views/fingercheckbox.h"
#include "views/fingerslider.h"
#include "views/generalui.h"
#include "views/icons.h"
#include "views/noticebar.h"
#include "views/noticetext.h"
#include "views/optionsdialog.h"

namespace
{

const int finger = fingerHeight;

// --- The notice's text

struct NoticeCase {
    const char *name;
    QString text;
    // The expected outcome at 148 pixels only. At the other widths the test takes the label's own
    // elided flag and checks that the lines agree with it.
    bool fitsAt148;
};

// GoogleTest finds this overload by the argument's type and prints a failing case by its name
// instead of by its raw bytes.
void PrintTo(const NoticeCase &c, std::ostream *out)
{
    *out << c.name;
}

class NoticeTextTest : public ::testing::TestWithParam<NoticeCase>
{
};

// For each text and width it asks for the lines as they would be drawn, then checks their number,
// their widths, the cut and the height against each other.
TEST_P(NoticeTextTest, WrapsOnThreeLinesAtMostAndCutsTheLastOneOnlyWhenTheTextIsLonger)
{
    const NoticeCase &c = GetParam();
    NoticeText label;
    label.setText(c.text);
    for (int width : {114, 148, 232, 472}) {
        SCOPED_TRACE(width);
        bool elided = false;
        const QStringList lines = label.shownLines(width, &elided);
        ASSERT_GE(lines.size(), 1);
        EXPECT_LE(lines.size(), NoticeText::maxLines);
        for (const QString &line : lines)
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), width) << line.toStdString();
        // A cut is allowed only when all the permitted lines are used up, and the last one must
        // then end in an ellipsis (U+2026). A text with room left on a further line may not be
        // cut.
        if (elided) {
            EXPECT_EQ(lines.size(), NoticeText::maxLines);
            EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        } else {
            // Nothing is lost: the lines hold every word of the text.
            EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified().remove(QLatin1Char(' ')),
                      c.text.simplified().remove(QLatin1Char(' ')));
        }
        EXPECT_LE(label.heightForWidth(width),
                  NoticeText::maxLines * label.fontMetrics().lineSpacing());
        // The height must be exact and not just within the limit: two lines shown means two line
        // spacings, so the label neither clips a line nor leaves a gap.
        EXPECT_EQ(label.heightForWidth(width), lines.size() * label.fontMetrics().lineSpacing());
        if (width == 148) {
            EXPECT_EQ(elided, !c.fitsAt148);
        }
    }
    // A screen reader reads all of it.
    EXPECT_EQ(label.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NoticeTextTest,
    ::testing::Values(
        NoticeCase{"Short", QStringLiteral("The server refused the password"), true},
        NoticeCase{"Refused", QStringLiteral("Cannot reach 127.0.0.1:6600: connection refused"),
                   true},
        NoticeCase{"TimeOut",
                   QStringLiteral("127.0.0.1:6600 did not answer within 1 s. A slow server may "
                                  "need a longer time-out: Menu, Options, Server time-out"),
                   false},
        NoticeCase{"TimeOutInGerman",
                   QStringLiteral("127.0.0.1:6600 hat nicht innerhalb von 1 s geantwortet. Ein "
                                  "langsamer Server braucht vielleicht ein längeres Zeitlimit: "
                                  "Menü, Optionen, Zeitlimit des Servers"),
                   false},
        NoticeCase{"OneEndlessWord", QString(300, QLatin1Char('w')), false},
        NoticeCase{"ServersOwnWordsOnTwoLines",
                   QStringLiteral("127.0.0.1:6600 refused: first line\nsecond line"), true}),
    [](const ::testing::TestParamInfo<NoticeCase> &info) { return std::string(info.param.name); });

// Tries 147 widths, from 40 to 478 pixels in steps of 3, so that the possible break between a
// number and its unit falls at the end of a line in many different places.
TEST(NoticeText, ANumberAndItsUnitStayOnOneLineAtEveryWidth)
{
    const QStringList texts = {
        QStringLiteral("Cannot reach 127.0.0.1:6600: connection refused. Retrying in 2 s"),
        QStringLiteral("Impossible de joindre 127.0.0.1:6600 : connexion refusée. Nouvel essai "
                       "dans 16 s"),
        QStringLiteral("The cover is larger than 512 KiB and the volume is at 30 %"),
    };
    // Matches a line that begins with a unit standing alone. The non-word character or line end
    // after it keeps words such as "server" from counting as the unit "s".
    const QRegularExpression unitFirst(QStringLiteral("^(s|KiB|%)(\\W|$)"));
    for (const QString &text : texts) {
        NoticeText label;
        label.setText(text);
        for (int width = 40; width <= 480; width += 3) {
            const QStringList lines = label.shownLines(width);
            // Starts at the second line, since a break needs a line before it. "Retrying in 2"
            // followed by "s" would fail; a line that starts with "s" after a word would not.
            for (int i = 1; i < lines.size(); ++i)
                EXPECT_FALSE(lines[i].contains(unitFirst) && lines[i - 1].back().isDigit())
                    << width << ": " << lines[i - 1].toStdString() << " | "
                    << lines[i].toStdString();
        }
        // Only the drawing keeps them together: the text is as it was.
        EXPECT_EQ(label.text(), text);
    }
}

// A phone's main window at its smallest: a page above the notice, 240 pixels wide.
struct NoticeWindow : ::testing::Test {
    // Only the list is added to the layout here. The bar is just given the window as its parent,
    // and the tests expect to find it along the bottom edge.
    void SetUp() override
    {
        window.reset(new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(new QListWidget(window.get()));
        bar = new NoticeBar(window.get());
        window->resize(240, 320);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Removes any dialog a test left open, which wholeTextDialog would otherwise find in the next
    // test. It runs before the fixture's members are destroyed, so the window still exists at this
    // point.
    void TearDown() override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(top))
                delete top;
    }
    // Searches all top-level widgets, because the dialog is a window of its own. A dialog that is
    // hidden but not yet deleted counts as gone, and null means that none is open.
    QDialog *wholeTextDialog() const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, so it becomes invalid when the window is reset.
    NoticeBar *bar = nullptr;
};

TEST_F(NoticeWindow, ALongNoticeStaysThreeLinesHighAndATapShowsAllOfIt)
{
    const QString text = QStringLiteral(
        "127.0.0.1:6600 hat nicht innerhalb von 1 s geantwortet. Ein langsamer Server braucht "
        "vielleicht ein längeres Zeitlimit: Menü, Optionen, Zeitlimit des Servers");
    bar->showNotice(text, true);
    // A new text changes the layout only when the posted events are handled, so the sizes below
    // would be the old ones without this.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(240, 320));
    // The bar may be as high as the taller of the three lines and the retry button, plus 8 pixels.
    // The button can be the higher one, so three lines alone would be too strict a limit.
    EXPECT_LE(bar->height(),
              qMax(NoticeText::maxLines * bar->textLabel->fontMetrics().lineSpacing(),
                   bar->retryButton->height()) +
                  8);
    // QRect::bottom() is the last row inside the rectangle, so in a window 320 pixels high the bar
    // must end at 319.
    EXPECT_EQ(bar->geometry().bottom(), window->height() - 1);
    // The tap is meant to open the dialog only for a cut text. If this text fitted, the missing
    // dialog below would say nothing about the tap.
    ASSERT_TRUE(bar->textLabel->isElided());

    QTest::mouseClick(bar->textLabel, Qt::LeftButton, Qt::NoModifier,
                      bar->textLabel->rect().center());
    QDialog *dialog = wholeTextDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Notice"));
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(text)) << texts.join(QLatin1Char('|')).toStdString();
    // It follows the notice while it is open, and goes with it.
    bar->showNotice(QStringLiteral("The connection to 127.0.0.1:6600 was lost"), true);
    texts.clear();
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("The connection to 127.0.0.1:6600 was lost")));
    bar->clearNotice();
    // Waits with the event loop running, so the dialog may also close in a later event and not
    // within clearNotice itself.
    EXPECT_TRUE(runUntil([&] { return wholeTextDialog() == nullptr; }));
}

// The counterpart of the test above: with the whole text already visible, the same tap must have
// no effect.
TEST_F(NoticeWindow, ATapOnANoticeThatFitsOpensNothing)
{
    bar->showNotice(QStringLiteral("The server refused the password"), true);
    QCoreApplication::processEvents();
    ASSERT_FALSE(bar->textLabel->isElided());
    QTest::mouseClick(bar->textLabel, Qt::LeftButton, Qt::NoModifier,
                      bar->textLabel->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(wholeTextDialog(), nullptr);
}

// --- The volume slider

struct SliderFixture : ::testing::Test {
    void SetUp() override
    {
        // The slider is itself the top-level window. The unique pointer owns it, and the plain
        // pointer only saves casts.
        slider = new FingerSlider(Qt::Horizontal);
        window.reset(slider);
        slider->setRange(0, 100);
        slider->setPageStep(5);
        // Without tracking, QSlider moves sliderPosition during a drag but leaves value alone
        // until the release. The tests below rely on that difference to count the changes.
        slider->setTracking(false);
        slider->setValue(50);
        slider->resize(200, finger);
        slider->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(slider));
        // Made after the starting value is set, so that the step from 0 to 50 is not recorded and
        // every test begins with an empty list. Being declared last, the spy is also destroyed
        // before the slider.
        spy.reset(new QSignalSpy(slider, &QSlider::valueChanged));
    }
    // The point of the slider whose value is the given share of its range.
    QPoint at(double share) const
    {
        // Searches for the pixel by asking the slider itself, so the tests need not know its
        // margins. For 0.8 this is the first x whose value is 80 or more; several pixels can share
        // a value, or one be skipped, hence the tolerance of 1 in the checks.
        for (int x = 0; x < slider->width(); ++x)
            if (slider->valueAt(QPoint(x, 0)) >= share * 100)
                return QPoint(x, slider->height() / 2);
        // Reached only if no pixel comes up to the share; the right end is then the nearest point.
        return QPoint(slider->width() - 1, slider->height() / 2);
    }
    // The value carried by each valueChanged signal, in order, so the size of the list tells how
    // often the value changed.
    QList<int> values() const
    {
        QList<int> list;
        for (const QList<QVariant> &arguments : *spy)
            list << arguments.first().toInt();
        return list;
    }
    std::unique_ptr<QWidget> window;
    FingerSlider *slider = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(SliderFixture, ValueAtRunsFromTheMinimumAtTheLeftToTheMaximumAtTheRight)
{
    EXPECT_EQ(slider->valueAt(QPoint(0, 0)), 0);
    EXPECT_EQ(slider->valueAt(QPoint(slider->width() - 1, 0)), 100);
    int previous = 0;
    // Goes over every pixel and allows equal neighbours, since 200 pixels share 101 values, but
    // never a step back.
    for (int x = 0; x < slider->width(); ++x) {
        EXPECT_GE(slider->valueAt(QPoint(x, 0)), previous);
        previous = slider->valueAt(QPoint(x, 0));
    }
}

TEST_F(SliderFixture, ATapMovesTheHandleThereAndTheValueChangesOnceWhenTheFingerLifts)
{
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at(0.8));
    // While the finger is down the handle is already at the new place, yet no change has been
    // signalled. Only the release turns the position into a value.
    EXPECT_TRUE(slider->isSliderDown());
    EXPECT_NEAR(slider->sliderPosition(), 80, 1);
    EXPECT_EQ(values(), QList<int>());
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at(0.8));
    ASSERT_EQ(values().size(), 1);
    EXPECT_NEAR(values().first(), 80, 1);
    EXPECT_FALSE(slider->isSliderDown());
}

TEST_F(SliderFixture, ADragGoesOnFromTheTappedPointAndSetsTheValueWhereItLifts)
{
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at(0.2));
    // The intermediate points must leave no trace in the recorded values: after 30, 45 and 60 the
    // list holds a single entry near 60.
    for (double share : {0.3, 0.45, 0.6})
        QTest::mouseMove(slider, at(share));
    EXPECT_NEAR(slider->sliderPosition(), 60, 1);
    EXPECT_EQ(values(), QList<int>());
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at(0.6));
    ASSERT_EQ(values().size(), 1);
    EXPECT_NEAR(values().first(), 60, 1);
}

TEST_F(SliderFixture, ASliderHiddenUnderTheFingerLetsGoWithoutAValue)
{
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at(0.9));
    // Hiding takes away the release that would normally end the drag. The slider has to end it
    // itself and go back to 50, or it would stay pressed and hold a position that differs from its
    // value.
    slider->hide();
    EXPECT_FALSE(slider->isSliderDown());
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->sliderPosition(), 50);
    EXPECT_EQ(values(), QList<int>());
}

// --- The options dialog

struct OptionsFixture : ::testing::Test {
    void SetUp() override
    {
        dialog.reset(new OptionsDialog);
        dialog->setVolume(50);
        // The one output adds a check box of its own, which the count of nine in the first test
        // includes.
        dialog->setOutputs({{0, QStringLiteral("Speakers"), true}});
        dialog->resize(240, 320);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    std::unique_ptr<OptionsDialog> dialog;
};

TEST_F(OptionsFixture, EveryControlAndItsLabelIsAFingersTarget)
{
    // Repeat, random, consume, single, the output, reconnection, following the changes, the
    // desktop's pause and the songs' details.
    const auto boxes = dialog->findChildren<QCheckBox *>();
    // findChildren searches the whole dialog, so a new switch anywhere in it changes this count
    // and has to be added here.
    ASSERT_EQ(boxes.size(), 9);
    for (QCheckBox *box : boxes) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_GE(box->height(), finger);
        // The whole switch, its text included, is what a tap hits.
        QStyleOptionButton option;
        // Copies the widget's rectangle and state into the option, from which the style works out
        // the area that answers to a tap.
        option.initFrom(box);
        EXPECT_EQ(box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box),
                  box->rect());
    }
    for (QWidget *field : dialog->findChildren<QLineEdit *>())
        EXPECT_GE(field->height(), finger);
    for (QSlider *slider : dialog->findChildren<QSlider *>())
        EXPECT_GE(slider->height(), finger);
    for (FieldLabel *label : dialog->findChildren<FieldLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->height(), finger);
        // A label without a buddy has nowhere to send the focus, so each one in the dialog must
        // have its field.
        EXPECT_NE(label->buddy(), nullptr);
    }
}

TEST_F(OptionsFixture, ThePageIsNeverWiderThanTheScreen)
{
    auto *scroll = dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QCoreApplication::processEvents();
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    // The minimum width counts as well as the present one: a page that needs more than the
    // viewport would have to scroll sideways or be clipped.
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
}

TEST(FingerCheckBox, ALongTextWrapsInsteadOfWideningItsWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new FingerCheckBox(QStringLiteral("Se reconnecter automatiquement"), &window);
    layout->addWidget(box);
    // The two hints must differ for wrapping to be possible: the preferred width has room for more
    // text on a line than the least width the layout may press the box into.
    EXPECT_LT(box->minimumSizeHint().width(), box->sizeHint().width());
    EXPECT_LE(window.minimumSizeHint().width(), 150);
    window.resize(150, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LE(box->geometry().right(), window.width());
    EXPECT_GE(box->height(), finger);
    // Two lines of text, and room for them.
    EXPECT_GE(box->heightForWidth(box->width()), 2 * box->fontMetrics().height());
    EXPECT_GE(box->height(), box->heightForWidth(box->width()));
    // However it is drawn, the box is the whole widget and answers to a tap anywhere.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 2, 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("Se reconnecter automatiquement"));
}

// (Taps on the page itself go through its finger scroller, which the real program's screen
// tests drive; here the switch and the label stand alone.)
TEST(PhoneStyle, ATapAnywhereOnASwitchTogglesItItsTextIncluded)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QCheckBox(QStringLiteral("Repeat"), &window);
    box->setMinimumHeight(finger);
    layout->addWidget(box);
    window.resize(240, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Three corners and the middle, each a pixel or two inside the edge. The points on the right
    // lie far from the box's mark, where a plain check box might not answer.
    const QPoint corners[] = {
        QPoint(box->width() - 2, 1), QPoint(box->width() - 2, box->height() - 2),
        QPoint(1, box->height() - 2), QPoint(box->width() / 2, box->height() / 2)};
    bool checked = false;
    // The expected state flips with each tap, running true, false, true, false. It is checked
    // after every tap, so a point that misses, or toggles twice, is named in the failure.
    for (const QPoint &corner : corners) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, corner);
        checked = !checked;
        EXPECT_EQ(box->isChecked(), checked) << corner.x() << "," << corner.y();
    }
}

TEST(FieldLabel, ATapOnTheLabelPutsTheFocusInItsField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new FieldLabel(QStringLiteral("Password"), &window);
    auto *field = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GE(label->height(), finger);
    // A widget reports focus only in the active window, so the window is activated before any
    // focus is checked.
    window.activateWindow();
    // Puts the focus elsewhere first; otherwise the field might hold it already and the tap would
    // prove nothing.
    other->setFocus();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(label->width() - 2, 2));
    EXPECT_TRUE(field->hasFocus());
    // Without a field, a tap does nothing.
    label->setBuddy(nullptr);
    other->setFocus();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(OptionsFixture, ATapOnTheSliderAsksForThatVolumeOnceAndSaysSoOverThePage)
{
    auto *slider = dialog->findChild<FingerSlider *>();
    ASSERT_NE(slider, nullptr);
    QSignalSpy requested(dialog.get(), &OptionsDialog::volumeRequested);
    const auto boxes = dialog->findChildren<QCheckBox *>();
    // The positions of the switches before the tap, compared later to show that the feedback lies
    // over the page and pushes nothing aside.
    QList<QRect> before;
    for (QCheckBox *box : boxes)
        before << box->geometry();

    int x = 0;
    // Finds the first pixel worth at least 80. The limit on the width ends the search even if no
    // pixel reaches that value.
    while (x < slider->width() && slider->valueAt(QPoint(x, 0)) < 80)
        ++x;
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    // A tick of the server while the finger is down leaves the slider where the finger is.
    dialog->setVolume(20);
    // Neither the press nor the value set from the server may count as a request. If setVolume
    // sent one, the server's own reports would come back to it as commands.
    EXPECT_EQ(requested.size(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    ASSERT_EQ(requested.size(), 1);
    EXPECT_NEAR(requested.first().first().toInt(), 80, 1);

    FeedbackOverlay *overlay = dialog->feedbackOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // Compares with the volume that was really requested and not with a fixed 80, because the
    // tapped pixel may stand for a value one off.
    EXPECT_EQ(overlay->text(), QStringLiteral("%1%").arg(requested.first().first().toInt()));
    QList<QRect> after;
    for (QCheckBox *box : boxes)
        after << box->geometry();
    EXPECT_EQ(after, before);

    // Relies on findChildren returning the switches with Repeat first and Random second. A change
    // to their order in the dialog has to be followed here.
    boxes.first()->click();
    EXPECT_EQ(overlay->text(), QStringLiteral("Repeat on"));
    boxes.at(1)->click();
    EXPECT_EQ(overlay->text(), QStringLiteral("Random on"));
}

// --- The overlay

TEST(FeedbackOverlay, ShowsItsTextCentredForASecondAndNeverMovesTheLayout)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Play"), &window);
    auto *list = new QListWidget(&window);
    layout->addWidget(button);
    layout->addWidget(list);
    auto *overlay = new FeedbackOverlay(&window);
    window.resize(240, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Taken after the window is exposed, when the layout has settled, so that any later difference
    // comes from the overlay.
    const QRect buttonBefore = button->geometry(), listBefore = list->geometry();

    overlay->showVolume(45);
    EXPECT_EQ(overlay->text(), QStringLiteral("45%"));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry().center().x(), window.rect().center().x());
    // The vertical centre may be off by one pixel, since an odd and an even height have no common
    // middle row.
    EXPECT_LE(qAbs(overlay->geometry().center().y() - window.rect().center().y()), 1);
    // Taps pass through to whatever lies underneath, so the controls can be used while the text is
    // still shown.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(button->geometry(), buttonBefore);
    EXPECT_EQ(list->geometry(), listBefore);

    // It follows the window's size, and goes about a second after the last text.
    window.resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->geometry().center().x(), window.rect().center().x());
    // Two texts in quick succession share the one overlay: the second replaces the first at once
    // instead of waiting for its turn.
    overlay->showRepeat(false);
    EXPECT_EQ(overlay->text(), QStringLiteral("Repeat off"));
    overlay->showRandom(true);
    EXPECT_EQ(overlay->text(), QStringLiteral("Random on"));
    EXPECT_EQ(overlay->hideTimer()->interval(), FeedbackOverlay::shownMs);
    EXPECT_TRUE(overlay->hideTimer()->isActive());
    // The limit is five times the nominal length, to leave room for a slow machine. The exact
    // length is checked through the timer's interval above.
    EXPECT_TRUE(runUntil([&] { return overlay->isHidden(); }, 5 * FeedbackOverlay::shownMs));
}

// --- The panel's label

TEST(GeneralUI, TheLabelIsTwoLinesHighSoThatTheListStaysPutWhenATitleComes)
{
    GeneralUI panel(nullptr);
    panel.resize(240, 320);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Starts with a one-line text, for which the label must already keep the height of two. The
    // second text then fills that room, and the list below has no reason to move.
    panel.infoLabel->setText(QStringLiteral("Connected"));
    QCoreApplication::processEvents();
    const QRect list = panel.playlistView->geometry();
    const int height = panel.infoLabel->height();
    EXPECT_GE(height, 2 * panel.infoLabel->fontMetrics().height());
    panel.infoLabel->setText(QStringLiteral("Song A\nArtist - \"Album\""));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.playlistView->geometry(), list);
    EXPECT_EQ(panel.infoLabel->height(), height);
    EXPECT_GE(panel.infoLabel->height(), panel.infoLabel->heightForWidth(panel.infoLabel->width()));
}

// --- The phone's style

TEST(PhoneStyle, MenuRowsAndDialogButtonsAreFingerHigh)
{
    QMenu menu;
    QList<QAction *> actions;
    for (const char *text : {"Play", "Remove from playlist", "Move to top"})
        actions << menu.addAction(QLatin1String(text));
    // The separator is left out of the checked actions, as it is not something to tap and may be
    // thin.
    menu.addSeparator();
    actions << menu.addAction(QStringLiteral("Clear playlist"));
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (QAction *action : actions)
        EXPECT_GE(menu.actionGeometry(action).height(), finger) << action->text().toStdString();
    // Rows that are high enough could still overlap, so the distance between their tops is checked
    // too. It stops at the third row because the separator comes between that and the fourth.
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(menu.actionGeometry(actions[i]).top() - menu.actionGeometry(actions[i - 1]).top(),
                  finger);
    menu.hide();

    QPushButton ok(QStringLiteral("OK"));
    EXPECT_GE(ok.sizeHint().height(), finger);
    QCheckBox box(QStringLiteral("Repeat"));
    EXPECT_GE(box.sizeHint().height(), finger);
}

// The darkest grey of the icon as a button draws it, enabled or not, and the background's.
struct Contrast {
    int darkest;
    int background;
};

// Draws the button into an image without showing it and looks for the darkest pixel. The pixel at
// (1, 1) stands for the background: a centred 48-pixel icon in a 60-pixel button leaves 6 pixels
// free on each side.
Contrast contrastOf(QPushButton &button)
{
    const QImage image = button.grab().toImage();
    Contrast contrast{255, qGray(image.pixel(1, 1))};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            contrast.darkest = qMin(contrast.darkest, qGray(image.pixel(x, y)));
    return contrast;
}

TEST(PhoneStyle, ADisabledButtonsIconIsGreyedToLessThanHalfTheContrast)
{
    for (const char *name : {"media-skip-backward", "media-playback-stop", "media-playback-start",
                             "media-skip-forward"}) {
        SCOPED_TRACE(name);
        QPushButton button;
        button.setIcon(loadIcon(QLatin1String(name)));
        button.setIconSize(QSize(48, 48));
        // A flat button draws no raised frame, whose dark lines could otherwise be taken for the
        // icon or the background.
        button.setFlat(true);
        button.resize(60, 60);
        const Contrast enabled = contrastOf(button);
        button.setEnabled(false);
        const Contrast disabled = contrastOf(button);
        const int enabledContrast = enabled.background - enabled.darkest;
        const int disabledContrast = disabled.background - disabled.darkest;
        EXPECT_GT(enabledContrast, 100);
        // With a background of 240 and a darkest grey of 40 the enabled contrast is 200, so the
        // disabled one must lie between 11 and 99: clearly weaker, but still visible.
        EXPECT_LT(2 * disabledContrast, enabledContrast);
        EXPECT_GT(disabledContrast, 10);
    }
}

// --- Where the icons are found

TEST(Icons, TheWorkingDirectoryComesFirstThenTheDataFolderThenBesideTheProgram)
{
    const QStringList folders = iconFolders();
    ASSERT_GE(folders.size(), 3);
    EXPECT_EQ(folders.first(), QStringLiteral("./pics/korvo/icons"));
    const QString program = QCoreApplication::applicationDirPath();
    // indexOf compares plain text, so the ".." is resolved first: a program in /opt/bin gives
    // /opt/share/korvo/pics/korvo/icons.
    const int data = folders.indexOf(
        QDir::cleanPath(program + QStringLiteral("/../share/korvo/pics/korvo/icons")));
    const int beside = folders.indexOf(program + QStringLiteral("/pics/korvo/icons"));
    // A folder that is missing gives -1 and fails here, just as one in first place would, since 0
    // belongs to the working directory.
    EXPECT_GT(data, 0);
    EXPECT_GT(beside, data);
}

// An icon file put beside the program for the test's length.
struct IconBesideTheProgram {
    // Has to be created while the working directory is still the original one, because the icon is
    // copied from a relative path. Whether the folder existed is noted before mkpath creates it,
    // which relies on folder being declared ahead of made.
    explicit IconBesideTheProgram(const QString &name)
        : folder(QCoreApplication::applicationDirPath() + QStringLiteral("/pics/korvo/icons")),
          made(!QDir(folder).exists())
    {
        QDir().mkpath(folder);
        path = folder + QLatin1Char('/') + name;
        QFile::copy(QStringLiteral("./pics/korvo/icons/media-skip-forward"), path);
    }
    // Takes away the folders only if they were created here. rmpath removes empty folders only, so
    // one that holds other files stays.
    ~IconBesideTheProgram()
    {
        QFile::remove(path);
        if (made)
            QDir(QCoreApplication::applicationDirPath()).rmpath(QStringLiteral("pics/korvo/icons"));
    }
    QString folder;
    bool made;
    QString path;
};

TEST(Icons, FromAnotherWorkingDirectoryAnIconBesideTheProgramIsFound)
{
    const QString name = QStringLiteral("korvo-test-icon");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Kept both to return to at the end and to reach the original icons by an absolute path once
    // the working directory has changed.
    const QString previous = QDir::currentPath();
    {
        IconBesideTheProgram icon(name);
        // Stops the test before the working directory changes, so an early return leaves nothing
        // to restore.
        ASSERT_TRUE(QFileInfo::exists(icon.path));
        QDir::setCurrent(elsewhere.path());
        EXPECT_FALSE(loadIcon(name).pixmap(48, 48).isNull());
        // Nor does the working directory's own folder lose its place.
        QDir(elsewhere.path()).mkpath(QStringLiteral("pics/korvo/icons"));
        // A different picture under the same name, so the pixels tell which of the two files was
        // loaded.
        QFile::copy(previous + QStringLiteral("/pics/korvo/icons/media-playback-stop"),
                    elsewhere.path() + QStringLiteral("/pics/korvo/icons/") + name);
        // (The cache answers for a file, not for a name.)
        const QImage fromHere = loadIcon(name).pixmap(48, 48).toImage();
        EXPECT_EQ(fromHere, QIcon(elsewhere.path() + QStringLiteral("/pics/korvo/icons/") + name)
                                .pixmap(48, 48)
                                .toImage());
        // Makes sure that the two pictures really differ; if they were equal, the check before it
        // would pass whichever folder had won.
        EXPECT_NE(fromHere, QIcon(icon.path).pixmap(48, 48).toImage());
        // Later tests use relative paths, and the temporary folder is about to be deleted, so the
        // process must not stay in it.
        QDir::setCurrent(previous);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Made before the tests because they create widgets and ask for the program's folder, and both
    // need the application object.
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
