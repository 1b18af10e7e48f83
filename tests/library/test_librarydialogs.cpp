// The library's dialogs: what a tap, a held press, typing and the buttons ask for, their
// confirms, and that they fit a small phone's screen with finger-sized rows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controller/library/collectionaddall.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "tests/app/libraryserver.h"
#include "tests/app/testapplication.h"
#include "views/collectiondialog.h"
#include "views/confirmdialog.h"
#include "views/entrymenu.h"
#include "views/namedialog.h"
#include "views/playlistsdialog.h"
#include "views/searchdialog.h"
#include "views/twolinedelegate.h"

// Drives the library's dialogs with synthetic taps, held presses and keys, and checks the signals
// they emit, the texts they show and how they fit a phone's screen. The helpers turn a list row
// into a gesture and read or trigger menu entries, while answerInTurn() deals with modal dialogs
// from a timer that fires inside their own event loop. The first fixtures test a dialog alone,
// with rows set by hand. BoundDialogsTest then binds dialogs to their flows and a fake server, and
// checks the server's queue or the lines sent. A dialog is shown before its rows are pressed,
// since the positions come from the laid-out list.
struct SearchDialogProbe {
    explicit SearchDialogProbe(SearchDialog &dialog) : dialog(dialog) {}
    QTimer &typingTimer() { return dialog.typingTimer; }
    QTimer &infoTimer() { return dialog.infoTimer; }
    SearchDialog &dialog;
};

namespace
{

// The point is in the viewport's coordinates, so the mouse events have to go to list->viewport()
// and not to the list itself.
QPoint centreOf(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// Holds a finger on the row until the platform makes it a held press, then lifts it.
void hold(QListWidget *list, int row, QMenu *menu)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(list, row));
    // The wait ends when the menu opens or after three seconds. A time-out is not reported here,
    // so a test that depends on the menu has to check its visibility.
    runUntil([menu] { return menu->isVisible(); }, 3000);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(list, row));
}

// Types the text as key presses, letters of any script included.
void type(QWidget *widget, const QString &text)
{
    // The field takes its text from the key event, so the key code can stay unknown. The loop goes
    // by UTF-16 unit: a character outside the basic plane would arrive as two separate presses.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Press and release follow each other without a wait, which keeps this from becoming a held press.
void tap(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(list, row));
}

// Texts come in menu order, and disabled or hidden actions are listed too, so comparing the whole
// list also catches an extra entry.
QStringList entriesOf(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

// An entry that asks for a confirm does not return from trigger() until its dialog is answered, so
// choosing such an entry has to happen inside answer() or answerInTurn().
void choose(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text) {
            action->trigger();
            // Triggering the action from code does not close the menu as a click on it would, and
            // an open popup would catch the next mouse event.
            menu->close();
            return;
        }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

using Step = std::function<void(QDialog *)>;

// Runs `open`, and answers each modal dialog that comes up, in turn, with the next step. A
// dialog left over once the steps are used up is dismissed, so that the test never hangs.
// Returns the number of steps taken.
size_t answerInTurn(const std::function<void()> &open, const std::vector<Step> &steps)
{
    size_t next = 0;
    // A QPointer turns null when its dialog is destroyed, so a later dialog that happens to get
    // the same address is not mistaken for one already answered.
    QPointer<QDialog> last;
    // `open` blocks in the dialog's own event loop, and the timer still fires there. It is
    // declared after the variables its lambda refers to, so it is destroyed before them.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == last)
            return;
        // The dialog is noted before its step runs, and `next` moves on before the step's body
        // starts. If a step lets events run, another tick then neither answers the same dialog
        // twice nor repeats the step.
        last = dialog;
        if (next < steps.size())
            steps[next++](dialog);
        else
            dialog->reject();
    });
    poll.start();
    open();
    // Dismissed dialogs are not counted. The result is 0 if no dialog came up, and less than
    // steps.size() if too few did.
    return next;
}

// A step that looks at the dialog, then presses its button with this text.
Step press(const QString &buttonText, const Step &before = nullptr)
{
    // Text and step are captured by value, because the returned function runs after the arguments
    // of press() may be gone.
    return [buttonText, before](QDialog *dialog) {
        if (before)
            before(dialog);
        // The mnemonic mark is removed from a copy of the text, so a button labelled "&Replace"
        // matches "Replace". A disabled button is passed over and ends in the failure below.
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            if (button->text().remove(QLatin1Char('&')) == buttonText && button->isEnabled()) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no enabled button " << buttonText.toStdString();
        // Without this the dialog would stay open and the call that opened it would not return.
        dialog->reject();
    };
}

// True means that a dialog came up and its step ran. A missing button does not change the result,
// since press() records that failure itself; a second dialog is dismissed and does not change it
// either.
bool answer(const std::function<void()> &open, const QString &buttonText,
            const Step &before = nullptr)
{
    return answerInTurn(open, {press(buttonText, before)}) == 1;
}

// Shows the dialog at the size of a phone's screen, as the platform would fill one.
void showAt(QDialog *dialog, const QSize &size)
{
    dialog->resize(size);
    dialog->show();
    // A fatal failure inside a helper returns from the helper alone; the calling test is marked
    // failed but carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Layout requests that are still posted get handled here, so sizes and positions read
    // afterwards are the final ones.
    QCoreApplication::processEvents();
}

// Every visible button, field and list lies within the dialog, and every button and row is
// tall enough for a finger.
void expectFits(QDialog *dialog, const QSize &size)
{
    // The trace adds title and size to each failure below, which tells the rounds of a caller's
    // loop apart.
    SCOPED_TRACE(QStringLiteral("%1 at %2x%3")
                     .arg(dialog->windowTitle())
                     .arg(size.width())
                     .arg(size.height())
                     .toStdString());
    // A layout that needs more room makes the window larger than the size asked for, so the
    // minimum is checked as well as the place of each widget.
    EXPECT_LE(dialog->minimumSizeHint().width(), size.width());
    EXPECT_LE(dialog->minimumSizeHint().height(), size.height());
    const QRect screen(QPoint(0, 0), size);
    int buttons = 0;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (!widget->isVisible() ||
            !(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
              qobject_cast<QListWidget *>(widget)))
            continue;
        // A widget's own position is relative to its parent. Mapping its corner to the dialog
        // makes nested widgets comparable with the screen's rectangle.
        const QRect rect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(screen.contains(rect))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString()
            << " at " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        // The height rule covers push buttons. Other buttons, such as a small one inside a field,
        // have to lie on the screen but are not measured.
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            buttons++;
            EXPECT_GE(rect.height(), 40) << button->text().toStdString();
        }
        if (auto *list = qobject_cast<QListWidget *>(widget)) {
            // Rows scrolled out of sight are measured too, since visualItemRect() gives their size
            // as well. An item wider than the viewport would need sideways scrolling.
            for (int row = 0; row < list->count(); row++) {
                const QRect item = list->visualItemRect(list->item(row));
                EXPECT_GE(item.height(), TwoLineDelegate::minimumRowHeight);
                EXPECT_LE(item.width(), list->viewport()->width());
            }
        }
    }
    // This keeps the check from passing on a dialog whose buttons were hidden or not found, where
    // the loop would have compared nothing.
    EXPECT_GE(buttons, 2);
}

// Each title ends in 200 letters, so the fit tests see what rows do with text too long for a line.
// The numbers keep rows distinct, from "Title 0" to count - 1.
QList<SearchResultRow> someRows(int count)
{
    QList<SearchResultRow> rows;
    for (int i = 0; i < count; i++)
        rows.append({QStringLiteral("Title %1 ").arg(i) + QString(200, QLatin1Char('t')),
                     QStringLiteral("Artist %1").arg(i), QStringLiteral("Album %1").arg(i)});
    return rows;
}

class SearchDialogTest : public ::testing::Test
{
protected:
    SearchDialog dialog;
    // The probe keeps a reference to the dialog, so it has to be declared after it.
    SearchDialogProbe probe{dialog};
};

TEST_F(SearchDialogTest, EnterAsksAtOnceForTheTrimmedTextAndAnEmptyFieldAsksNothing)
{
    QSignalSpy requested(&dialog, &SearchDialog::searchRequested);
    showAt(&dialog, QSize(240, 320));
    dialog.searchField->setFocus();
    QTest::keyClicks(dialog.searchField, QStringLiteral("   "));
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    EXPECT_EQ(requested.count(), 0);

    // The three blanks are still in the field, so it now holds blanks, the word and one more
    // blank. The request has to carry the word alone.
    type(dialog.searchField, QStringLiteral("Ölmüş "));
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QStringLiteral("Ölmüş"));
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Searching…"));
    // Enter asks again even for the same words; the pause that Enter cut short is over.
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    EXPECT_EQ(requested.count(), 2);
    // A timer still running here would send a further request for the same words after the pause.
    EXPECT_FALSE(probe.typingTimer().isActive());
}

TEST_F(SearchDialogTest, APauseInTypingAsksOnceForTheWordsTypedSoFar)
{
    QSignalSpy requested(&dialog, &SearchDialog::searchRequested);
    showAt(&dialog, QSize(240, 320));
    EXPECT_EQ(probe.typingTimer().interval(), 400);
    EXPECT_TRUE(probe.typingTimer().isSingleShot());
    QTest::keyClicks(dialog.searchField, QStringLiteral("blue mo"));
    // The keys are sent without delays, and the timer can fire only when the event loop runs,
    // which happens in runUntil() below.
    EXPECT_EQ(requested.count(), 0);
    ASSERT_TRUE(runUntil([&] { return requested.count() > 0; }, 5000));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QStringLiteral("blue mo"));
    // A blank typed at the end leaves the words as they were: nothing is asked again.
    QTest::keyClick(dialog.searchField, Qt::Key_Space);
    ASSERT_TRUE(probe.typingTimer().isActive());
    // Emitting the timer's signal by name stands in for the 400 ms pause, so the missing request
    // can be checked at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(&probe.typingTimer(), "timeout"));
    EXPECT_EQ(requested.count(), 1);
    QTest::keyClick(dialog.searchField, Qt::Key_O);
    ASSERT_TRUE(runUntil([&] { return requested.count() > 1; }, 5000));
    // The blank typed earlier now stands between two words, so trimming keeps it and the text
    // counts as new.
    EXPECT_EQ(requested.at(1).at(0).toString(), QStringLiteral("blue mo o"));
}

TEST_F(SearchDialogTest, TheStatusLineSaysHowManySongsWereFound)
{
    const struct {
        int shown, total;
        const char *text;
    } cases[] = {
        {0, 0, "No songs found"},
        {1, 1, "1 song found"},
        {3, 3, "3 songs found"},
        {5, 1234, "The first 5 of 1234 songs found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        dialog.setResults(someRows(c.shown), c.total);
        EXPECT_EQ(dialog.statusText(), QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.resultList->count(), c.shown);
        // The button goes by the total and not by the rows shown, as it adds all songs found: in
        // the last case 5 rows stand for 1234 songs.
        EXPECT_EQ(dialog.addAllButton->isEnabled(), c.total > 0);
    }
    // A message stays a while, then the count comes back.
    dialog.showAdded(QStringLiteral("Blue Moon"));
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Added \"Blue Moon\""));
    // The second message replaces the first while that one is still up, and the timer checked
    // below then belongs to the newer text.
    dialog.showPlaying(QStringLiteral("Blue Moon"));
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Playing \"Blue Moon\""));
    EXPECT_EQ(probe.infoTimer().interval(), 3000);
    ASSERT_TRUE(probe.infoTimer().isActive());
    ASSERT_TRUE(QMetaObject::invokeMethod(&probe.infoTimer(), "timeout"));
    // The count that returns is that of the last case in the table, so a case added after it would
    // change the text expected here.
    EXPECT_EQ(dialog.statusText(), QStringLiteral("The first 5 of 1234 songs found"));
}

TEST_F(SearchDialogTest, EachRowShowsTheTitleWithArtistAndAlbumBelow)
{
    dialog.setResults({{"Blue Moon", "Artist X", "Blue"}, {"Alone", "", ""}}, 2);
    QListWidgetItem *first = dialog.resultList->item(0);
    EXPECT_EQ(first->text(), QStringLiteral("Blue Moon"));
    EXPECT_EQ(first->data(TwoLineDelegate::secondLineRole).toString(),
              QStringLiteral("Artist X – Blue"));
    // With neither artist nor album the second line is empty, without a lone dash.
    EXPECT_TRUE(
        dialog.resultList->item(1)->data(TwoLineDelegate::secondLineRole).toString().isEmpty());
}

TEST_F(SearchDialogTest, ATapAddsAndAHeldRowOffersAddPlayNowAndPlayNext)
{
    dialog.setResults(someRows(3), 3);
    showAt(&dialog, QSize(240, 320));
    // The gestures below use rows 1, 2 and 0 in turn, so a row left over from an earlier gesture
    // would show in the signal's argument.
    QSignalSpy added(&dialog, &SearchDialog::addRequested);
    QSignalSpy now(&dialog, &SearchDialog::playNowRequested);
    QSignalSpy next(&dialog, &SearchDialog::playNextRequested);
    QSignalSpy all(&dialog, &SearchDialog::addAllRequested);

    tap(dialog.resultList, 1);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toInt(), 1);

    QMenu *menu = dialog.rowMenu->menu();
    hold(dialog.resultList, 2, menu);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(entriesOf(menu), QStringList({"Add", "Play now", "Play next"}));
    // The held press activated nothing.
    EXPECT_EQ(added.count(), 1);
    choose(menu, QStringLiteral("Play next"));
    ASSERT_EQ(next.count(), 1);
    EXPECT_EQ(next.at(0).at(0).toInt(), 2);

    // A right click opens the same menu as a held press, without the wait.
    QTest::mouseClick(dialog.resultList->viewport(), Qt::RightButton, Qt::NoModifier,
                      centreOf(dialog.resultList, 0));
    choose(menu, QStringLiteral("Play now"));
    ASSERT_EQ(now.count(), 1);
    EXPECT_EQ(now.at(0).at(0).toInt(), 0);

    QTest::mouseClick(dialog.addAllButton, Qt::LeftButton);
    EXPECT_EQ(all.count(), 1);
}

TEST_F(SearchDialogTest, EnterInTheFieldPressesNoButton)
{
    // The results enable the button that adds all songs. Without them it would be disabled, and
    // Enter could not press it whatever the dialog did.
    dialog.setResults(someRows(2), 2);
    QSignalSpy all(&dialog, &SearchDialog::addAllRequested);
    showAt(&dialog, QSize(240, 320));
    QTest::keyClicks(dialog.searchField, QStringLiteral("x"));
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    EXPECT_EQ(all.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SearchDialogTest, FitsSmallAndLargePhoneScreens)
{
    dialog.setResults(someRows(40), 600);
    for (const QSize size : {QSize(240, 320), QSize(480, 800)}) {
        showAt(&dialog, size);
        expectFits(&dialog, size);
        EXPECT_GE(dialog.searchField->height(), 40);
        // A maximum of 0 means there is nothing to scroll sideways to, even with the long titles.
        EXPECT_EQ(dialog.resultList->horizontalScrollBar()->maximum(), 0);
    }
}

class PlaylistsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A count of -1 stands for one not known, while 0 is a real count and is shown as "0
        // songs".
        dialog.setPlaylists({{"ambient", 3}, {"Mix 2", 0}, {"road trip", -1}});
        showAt(&dialog, QSize(240, 320));
    }

    PlaylistsDialog dialog;
};

TEST_F(PlaylistsDialogTest, RowsShowTheNameAndTheSongCountWhereKnown)
{
    ASSERT_EQ(dialog.playlistList->count(), 3);
    EXPECT_EQ(dialog.playlistList->item(0)->text(), QStringLiteral("ambient"));
    EXPECT_EQ(dialog.playlistList->item(0)->data(TwoLineDelegate::secondLineRole).toString(),
              QStringLiteral("3 songs"));
    EXPECT_EQ(dialog.playlistList->item(1)->data(TwoLineDelegate::secondLineRole).toString(),
              QStringLiteral("0 songs"));
    // An unknown count leaves the role without data, which differs from an empty text.
    EXPECT_FALSE(dialog.playlistList->item(2)->data(TwoLineDelegate::secondLineRole).isValid());
    dialog.setPlaylists({});
    EXPECT_EQ(dialog.statusText(), QStringLiteral("No stored playlists"));
}

TEST_F(PlaylistsDialogTest, ATapOffersAddAndReplaceAndReplacingIsConfirmedFirst)
{
    QSignalSpy loads(&dialog, &PlaylistsDialog::loadRequested);
    QSignalSpy replaces(&dialog, &PlaylistsDialog::replaceRequested);
    QMenu *menu = dialog.tapMenu->menu();

    tap(dialog.playlistList, 2);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(entriesOf(menu), QStringList({"Add to queue", "Replace queue"}));
    choose(menu, QStringLiteral("Add to queue"));
    ASSERT_EQ(loads.count(), 1);
    EXPECT_EQ(loads.at(0).at(0).toString(), QStringLiteral("road trip"));

    // Cancelled: nothing happens.
    tap(dialog.playlistList, 0);
    // The entry is chosen inside answer() because the confirm is modal and opens from the action
    // itself.
    ASSERT_TRUE(answer([&] { choose(menu, QStringLiteral("Replace queue")); },
                       QStringLiteral("Cancel"),
                       [](QDialog *confirm) {
                           auto *question = confirm->findChild<QLabel *>();
                           ASSERT_NE(question, nullptr);
                           EXPECT_TRUE(question->text().contains(QStringLiteral("ambient")));
                       }));
    EXPECT_EQ(replaces.count(), 0);

    tap(dialog.playlistList, 0);
    ASSERT_TRUE(
        answer([&] { choose(menu, QStringLiteral("Replace queue")); }, QStringLiteral("Replace")));
    ASSERT_EQ(replaces.count(), 1);
    EXPECT_EQ(replaces.at(0).at(0).toString(), QStringLiteral("ambient"));
    // The count is still the one from "Add to queue", so replacing did not ask for a plain load as
    // well.
    EXPECT_EQ(loads.count(), 1);
}

TEST_F(PlaylistsDialogTest, AHeldPlaylistOffersDeleteBehindAConfirm)
{
    QSignalSpy deletes(&dialog, &PlaylistsDialog::deleteRequested);
    QMenu *menu = dialog.holdMenu->menu();
    hold(dialog.playlistList, 1, menu);
    ASSERT_TRUE(menu->isVisible());
    // Tap and held press have separate menus on the same list, and lifting the finger after a hold
    // must not count as a tap.
    EXPECT_FALSE(dialog.tapMenu->menu()->isVisible());
    EXPECT_EQ(entriesOf(menu), QStringList({"Delete"}));
    ASSERT_TRUE(answer([&] { choose(menu, QStringLiteral("Delete")); }, QStringLiteral("Cancel")));
    EXPECT_EQ(deletes.count(), 0);

    hold(dialog.playlistList, 1, menu);
    ASSERT_TRUE(answer([&] { choose(menu, QStringLiteral("Delete")); }, QStringLiteral("Delete")));
    ASSERT_EQ(deletes.count(), 1);
    EXPECT_EQ(deletes.at(0).at(0).toString(), QStringLiteral("Mix 2"));
}

TEST_F(PlaylistsDialogTest, SaveAsksANameAndAnExistingOneWhetherToReplaceIt)
{
    QSignalSpy saves(&dialog, &PlaylistsDialog::saveRequested);
    auto typeName = [](const QString &name) {
        // The name is captured by value because the step runs later, when the argument of
        // typeName() is gone.
        return [name](QDialog *asked) {
            auto *field = asked->findChild<QLineEdit *>();
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, name);
        };
    };

    // A new name is saved at once, without its blanks at the ends.
    ASSERT_TRUE(answer([&] { dialog.saveButton->click(); }, QStringLiteral("OK"),
                       typeName(QStringLiteral(" party "))));
    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves.at(0).at(0).toString(), QStringLiteral("party"));
    // The second argument tells whether an existing playlist is to be replaced: false for a new
    // name, true after the confirm below.
    EXPECT_FALSE(saves.at(0).at(1).toBool());

    // An existing one asks first: Cancel saves nothing, Replace saves over it.
    for (const QString &reply : {QStringLiteral("Cancel"), QStringLiteral("Replace")}) {
        SCOPED_TRACE(reply.toStdString());
        // The text starts empty in each round, so the question from the round before cannot
        // satisfy the check.
        QString question;
        const size_t steps =
            answerInTurn([&] { dialog.saveButton->click(); },
                         {press(QStringLiteral("OK"), typeName(QStringLiteral("ambient"))),
                          press(reply, [&](QDialog *confirm) {
                              question = confirm->findChild<QLabel *>()->text();
                          })});
        // Both replies take two steps, the name and then the question, since the name dialog is
        // accepted before the question comes up.
        EXPECT_EQ(steps, 2u);
        EXPECT_EQ(question, QStringLiteral("Replace the playlist ambient?"));
    }
    // One save comes from "party" and one from the round with "Replace"; the cancelled round added
    // none.
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.at(1).at(0).toString(), QStringLiteral("ambient"));
    EXPECT_TRUE(saves.at(1).at(1).toBool());
}

TEST_F(PlaylistsDialogTest, FitsSmallAndLargePhoneScreens)
{
    QList<PlaylistRow> many;
    for (int i = 0; i < 30; i++)
        many.append({QStringLiteral("Playlist %1 ").arg(i) + QString(100, QLatin1Char('n')), i});
    dialog.setPlaylists(many);
    for (const QSize size : {QSize(240, 320), QSize(480, 800)}) {
        showAt(&dialog, size);
        expectFits(&dialog, size);
    }
}

TEST(ConfirmDialogTest, TheQuestionIsPlainTextAndCancelIsTheDefault)
{
    ConfirmDialog dialog(nullptr, "Delete playlist", "Delete the playlist <b>x</b>?", "Delete");
    // A playlist's name may contain markup. With plain text "<b>x</b>" is shown as typed, where a
    // label's automatic format could render it as bold.
    EXPECT_EQ(dialog.questionLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog.cancelButton->isDefault());
    for (const QSize size : {QSize(240, 320), QSize(480, 800)}) {
        showAt(&dialog, size);
        expectFits(&dialog, size);
    }
}

TEST(NameDialogTest, OkWaitsForANameAndTheNameIsTrimmed)
{
    NameDialog dialog(nullptr, "Save queue", "Name of the playlist:");
    EXPECT_FALSE(dialog.okButton->isEnabled());
    QTest::keyClicks(dialog.nameEdit, QStringLiteral("  "));
    EXPECT_FALSE(dialog.okButton->isEnabled());
    // The field now holds two blanks, "Mix" and a blank. OK goes by what remains after trimming,
    // so the blanks alone left it off.
    QTest::keyClicks(dialog.nameEdit, QStringLiteral("Mix "));
    EXPECT_TRUE(dialog.okButton->isEnabled());
    EXPECT_EQ(dialog.name(), QStringLiteral("Mix"));
    for (const QSize size : {QSize(240, 320), QSize(480, 800)}) {
        showAt(&dialog, size);
        expectFits(&dialog, size);
    }
}

// Pasted names that no protocol line can carry, or that would make the server's list of
// playlists unreadable: OK stays off, and a sentence under the field says why.
TEST(NameDialogTest, ALineBreakOrAnOverlongNameIsRefusedWithASentence)
{
    struct Case {
        QString name;
        QString refusal;
    };
    const QString lineBreak =
        QStringLiteral("A name cannot hold a line break or another control character.");
    const QString tooLong = QStringLiteral("A name can have at most 200 characters.");
    // The check is made on the trimmed name: "Mix\r" loses its carriage return at the end and
    // passes, while in "Mi\rx" it stays inside and is refused. For the length, exactly longestName
    // characters pass and one more does not.
    const Case cases[] = {
        {QStringLiteral("Mix\nrm \"Other\""), lineBreak},
        {QStringLiteral("Mix\r"), QString()},
        {QStringLiteral("Mi\rx"), lineBreak},
        {QStringLiteral("Mix\tTwo"), lineBreak},
        {QString(NameDialog::longestName, QLatin1Char('m')), QString()},
        {QString(NameDialog::longestName + 1, QLatin1Char('m')), tooLong},
        // 20,000 CJK characters, 60,000 bytes.
        {QString(20000, QChar(0x66f2)), tooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.left(30).toStdString());
        NameDialog dialog(nullptr, "Save queue", "Name of the playlist:");
        dialog.nameEdit->clear();
        // The whole text goes in at once, control characters included, which separate key presses
        // would not reproduce.
        dialog.nameEdit->insert(c.name);
        EXPECT_EQ(NameDialog::refusal(dialog.name()), c.refusal);
        EXPECT_EQ(dialog.okButton->isEnabled(), c.refusal.isEmpty());
        // The dialog has not been shown yet, so isVisible() would be false either way.
        // isVisibleTo() tells whether the line would appear once the dialog does.
        EXPECT_EQ(dialog.refusalLine->isVisibleTo(&dialog), !c.refusal.isEmpty());
        EXPECT_EQ(dialog.refusalLine->text(), c.refusal);
        if (!c.refusal.isEmpty())
            for (const QSize size : {QSize(240, 320), QSize(480, 800)}) {
                // The sentence under the field takes extra height, so the fit is checked with it
                // in place.
                showAt(&dialog, size);
                expectFits(&dialog, size);
            }
    }
}

class CollectionAddAllDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second argument is the level of the list: 0 for artists, 1 for albums and 2 for
        // titles.
        dialog.setList({"Artist X", "Artist Y"}, 0);
        showAt(&dialog, QSize(240, 320));
        list = dialog.findChild<QListWidget *>();
        menu = list->findChild<EntryMenu *>()->menu();
    }

    CollectionDialog dialog;
    QListWidget *list = nullptr;
    QMenu *menu = nullptr;
};

TEST_F(CollectionAddAllDialogTest, AHeldArtistOrAlbumOffersAddAll)
{
    QSignalSpy artists(&dialog, &CollectionDialog::addArtistRequested);
    QSignalSpy albums(&dialog, &CollectionDialog::addAlbumRequested);
    QSignalSpy selected(&dialog, &CollectionDialog::itemSelected);

    hold(list, 1, menu);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(entriesOf(menu), QStringList({"Add all"}));
    choose(menu, QStringLiteral("Add all"));
    ASSERT_EQ(artists.count(), 1);
    EXPECT_EQ(artists.at(0).at(0).toString(), QStringLiteral("Artist Y"));
    // The held press chose nothing: the list stays at its level.
    EXPECT_EQ(selected.count(), 0);

    // A tap keeps its meaning; the albums of the tapped artist then offer Add all too.
    tap(list, 0);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("Artist X"));
    // The album list does not name its artist. The dialog has to remember "Artist X" from the tap
    // above to send it along with "Red".
    dialog.setList({"..", "Blue", "Red"}, 1);
    hold(list, 2, menu);
    choose(menu, QStringLiteral("Add all"));
    ASSERT_EQ(albums.count(), 1);
    EXPECT_EQ(albums.at(0).at(0).toString(), QStringLiteral("Artist X"));
    EXPECT_EQ(albums.at(0).at(1).toString(), QStringLiteral("Red"));
}

TEST_F(CollectionAddAllDialogTest, TheWayUpAndTitlesHaveNoMenu)
{
    tap(list, 0);
    dialog.setList({"..", "Blue"}, 1);
    // A right click asks for the menu at once, so its absence can be checked without waiting out a
    // held press.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, centreOf(list, 0));
    EXPECT_FALSE(menu->isVisible());
    dialog.setList({"..", "Song"}, 2);
    // Row 1 is a title and not the way up, so this checks the level's rule and not the one for
    // "..".
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, centreOf(list, 1));
    EXPECT_FALSE(menu->isVisible());
}

// The dialogs and flows wired as the main window wires them, against a fake server.
class BoundDialogsTest : public LibraryServerTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the server first; the model is filled after that.
        LibraryServerTest::SetUp();
        model.set([](LibraryModel &m) {
            // The search for "moon" in the tests below matches the first two titles and not
            // "Sunrise", which gives their count of 2.
            m.songs = {{"a/1.ogg", "Blue Moon", "Artist X", "Blue"},
                       {"a/2.ogg", "Moonlight", "Artist X", "Blue"},
                       {"b/1.ogg", "Sunrise", "Artist Y", "Day"}};
            m.playlists["kept"] = {"b/1.ogg"};
        });
    }
};

TEST_F(BoundDialogsTest, ASongIsFoundAndQueuedBySearch)
{
    SearchDialog dialog;
    SearchFlow flow(requester);
    flow.bind(&dialog);
    showAt(&dialog, QSize(240, 320));
    QTest::keyClicks(dialog.searchField, QStringLiteral("moon"));
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return dialog.resultList->count() == 2; }));
    EXPECT_EQ(dialog.statusText(), QStringLiteral("2 songs found"));
    tap(dialog.resultList, 1);
    // The server has changed its queue before it answers.
    ASSERT_TRUE(
        runUntil([&] { return dialog.statusText() == QStringLiteral("Added \"Moonlight\""); }));
    EXPECT_EQ(model.read(model.queue), std::vector<std::string>({"a/2.ogg"}));

    // A refusal is told on the status line, and the connection goes on.
    model.set([](LibraryModel &m) { m.refusals["search"] = {2, "bad words"}; });
    // Enter asks again although the words are unchanged, so the refusal set above reaches this
    // second search.
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return dialog.statusText().contains("bad words"); }));
    model.set([](LibraryModel &m) { m.refusals.clear(); });
    QTest::mouseClick(dialog.addAllButton, Qt::LeftButton);
    // The refused search did not take away the earlier result: its two songs join the one queued
    // by the tap, which makes three.
    ASSERT_TRUE(runUntil([&] { return model.read(model.queue).size() == 3; }));
}

// A search pasted with a line break goes nowhere: the status line says why, and the
// connection stays for the next search.
TEST_F(BoundDialogsTest, ASearchWithALineBreakIsRefusedInTheDialog)
{
    SearchDialog dialog;
    SearchFlow flow(requester);
    flow.bind(&dialog);
    showAt(&dialog, QSize(240, 320));
    QSignalSpy requested(&dialog, &SearchDialog::searchRequested);
    dialog.searchField->insert(QStringLiteral("moon\nlight"));
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_EQ(dialog.statusText(),
              QStringLiteral("A search cannot hold a line break or another control character."));
    // The event loop gets time to send whatever might be waiting; without that an empty wire would
    // prove little.
    settle();
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(session->isReady());

    dialog.searchField->clear();
    QTest::keyClicks(dialog.searchField, QStringLiteral("moon"));
    QTest::keyClick(dialog.searchField, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return dialog.resultList->count() == 2; }));
    EXPECT_TRUE(session->isReady());
}

TEST_F(BoundDialogsTest, AStoredPlaylistReplacesTheQueueAfterTheConfirm)
{
    PlaylistsDialog dialog;
    PlaylistsFlow flow(requester);
    flow.bind(&dialog);
    flow.refresh();
    showAt(&dialog, QSize(240, 320));
    ASSERT_TRUE(runUntil([&] { return dialog.playlistList->count() == 1; }));
    // The row can appear before its song count is known, so the count is awaited separately.
    ASSERT_TRUE(runUntil([&] {
        return dialog.playlistList->item(0)->data(TwoLineDelegate::secondLineRole).toString() ==
               QStringLiteral("1 song");
    }));
    // The queue starts with another song, so the final comparison shows that it was replaced and
    // not added to. Songs and ids are set together, one id for each song.
    model.set([](LibraryModel &m) {
        m.queue = {"a/1.ogg"};
        m.queueIds = {1};
    });
    tap(dialog.playlistList, 0);
    ASSERT_TRUE(answer([&] { choose(dialog.tapMenu->menu(), QStringLiteral("Replace queue")); },
                       QStringLiteral("Replace")));
    ASSERT_TRUE(
        runUntil([&] { return model.read(model.queue) == std::vector<std::string>({"b/1.ogg"}); }));
}

TEST_F(BoundDialogsTest, AHeldAlbumIsQueuedWhole)
{
    CollectionDialog dialog;
    CollectionAddAll flow(requester);
    flow.bind(&dialog);
    // The flow bound here handles adding and the lists are set by hand, so the test itself plays
    // the walk from artist to album.
    dialog.setList({"Artist X"}, 0);
    showAt(&dialog, QSize(240, 320));
    auto *list = dialog.findChild<QListWidget *>();
    // This tap gives the dialog the artist that the album's request needs later.
    tap(list, 0);
    dialog.setList({"..", "Blue"}, 1);
    QMenu *menu = list->findChild<EntryMenu *>()->menu();
    hold(list, 1, menu);
    choose(menu, QStringLiteral("Add all"));
    ASSERT_TRUE(runUntil([&] { return model.read(model.queue).size() == 2; }));
    // A single command queues both songs of the album. The wait above comes first, so the command
    // has reached the server by the time the lines are read.
    EXPECT_EQ(wire(),
              std::vector<std::string>({"findadd \"artist\" \"Artist X\" \"album\" \"Blue\""}));
}

} // namespace

int main(int argc, char **argv)
{
    // The directory is declared before the application that is given it, so it is removed after
    // the application is gone.
    QTemporaryDir settings;
    std::unique_ptr<QtopiaApplication> app(makeTestApplication(argc, argv, settings));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
