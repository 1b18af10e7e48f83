// Tests of the phone platform stand-in: main window and soft-key bar, soft-key menus, dialog
// display, stylus hold, item delegate, performance log and document-system connection.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <unistd.h>

#include "platform/qcontent.h"
#include "platform/qperformancelog.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"
#include "platform/qtopiaitemdelegate.h"
#include "platform/stylusfilter.h"
#include "tests/app/eventloop.h"

namespace
{

// The search goes by object name at any depth below the widget, so it needs the top-level window:
// the key lies outside the main widget. Null when there is no such key.
QPushButton *menuKeyOf(QWidget *window)
{
    return window->findChild<QPushButton *>(QStringLiteral("softkey_menu"));
}

// A main widget shaped like the program's: a stack whose page carries the soft-key menu.
struct MainWindowFixture : ::testing::Test {
    // The menu is bound to the page inside the stack, not to the stack itself, so the menu key has
    // to find it through the page or the edit on it.
    void SetUp() override
    {
        main = new QStackedWidget;
        main->setWindowTitle(QStringLiteral("korvo"));
        page = new QWidget(main);
        auto *layout = new QVBoxLayout(page);
        edit = new QLineEdit(page);
        layout->addWidget(edit);
        main->addWidget(page);
        menu = QSoftMenuBar::menuFor(page, QSoftMenuBar::AnyFocus);
        connectAction = menu->addAction(QStringLiteral("Connect"));
        QObject::connect(connectAction, &QAction::triggered, [this] { ++connects; });
        menu->addSeparator();
        QAction *exit = menu->addAction(QStringLiteral("Exit"));
        // The string form is matched at run time, and a mismatch only prints a warning;
        // TheExitEntryClosesTheWindow is what proves this link works.
        QObject::connect(exit, SIGNAL(triggered()), main, SLOT(close()));
        QtopiaApplication::setMainWidget(main, false);
        QtopiaApplication::showMainWidget();
        // Read after setMainWidget, since until then the stack has no parent and window() would
        // return the stack itself.
        window = main->window();
    }

    void TearDown() override
    {
        // Through the QPointer, a stack the test has already destroyed reads as null, and deleting
        // null does nothing.
        delete main.data();
        // The platform window outlives the main widget, as in the program's main().
        QtopiaApplication::setMainWidget(nullptr);
    }

    QPointer<QStackedWidget> main;
    // These raw pointers belong to the tree under `main` and dangle once TearDown has deleted it;
    // `window` is the platform's and is not deleted here.
    QWidget *page = nullptr;
    QLineEdit *edit = nullptr;
    QMenu *menu = nullptr;
    QAction *connectAction = nullptr;
    QWidget *window = nullptr;
    int connects = 0;
};

TEST_F(MainWindowFixture, MainWidgetSitsAboveAVisibleMenuKeyAndTheWindowFollowsItsTitle)
{
    // A different window shows that the stack was put inside the platform's frame instead of being
    // shown as a window of its own.
    ASSERT_NE(window, main.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("korvo"));
    // The title is changed after the window is up, so a title copied just once in setMainWidget
    // would not pass.
    main->setWindowTitle(QStringLiteral("other"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("other"));

    QPushButton *key = menuKeyOf(window);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->isVisible());
    EXPECT_GE(key->height(), 40);
    // Both corners are mapped to the window because the key and the stack need not share a parent.
    // y grows downwards, so the greater value is the lower widget.
    EXPECT_GT(key->mapTo(window, QPoint(0, 0)).y(), main->mapTo(window, QPoint(0, 0)).y());
}

TEST_F(MainWindowFixture, MenuKeyOpensThePageMenuAndAnEntryTriggersItsSlot)
{
    QTest::mouseClick(menuKeyOf(window), Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    // The geometry is in the menu's own coordinates, which is why the click below goes to the menu
    // widget and not to the window.
    const QRect entry = menu->actionGeometry(connectAction);
    EXPECT_GE(entry.height(), 30);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, entry.center());
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MainWindowFixture, KeyboardMenuKeysOpenTheMenuOfTheFocusedWidget)
{
    // A widget gets real keyboard focus only in the active window, so activation is waited for
    // before setFocus; otherwise the menu lookup could find no focused widget.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    edit->setFocus();
    for (Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
        SCOPED_TRACE(key);
        QTest::keyClick(edit, key);
        EXPECT_TRUE(menu->isVisible());
        // Closed again so that the second key has to open it itself; a menu left open by F10 would
        // satisfy the check for the Menu key.
        menu->hide();
    }
}

TEST_F(MainWindowFixture, ClosingTheMainWidgetEndsTheEventLoop)
{
    // A zero timer fires only when the loop runs, so the close happens inside exec() and not
    // before it.
    QTimer::singleShot(0, main, [this] { main->close(); });
    // Should the loop not end, this ends it with a code the test rejects.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    // Zero is the code of an ordinary quit, so it cannot be confused with the guard's 7 after five
    // seconds.
    EXPECT_EQ(QtopiaApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowFixture, TheExitEntryClosesTheWindow)
{
    QTest::mouseClick(menuKeyOf(window), Qt::LeftButton);
    // SetUp adds Exit last, so it is the last action; adding an entry after it there would make
    // this click hit another one.
    QAction *exit = menu->actions().last();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(exit).center());
    EXPECT_FALSE(window->isVisible());
}

TEST(MainWidget, ReplacingOrDeletingTheMainWidgetLeavesTheOtherAlone)
{
    // QPointers turn null when the platform deletes a widget, which lets the test detect that
    // without touching freed memory.
    QPointer<QWidget> first = new QWidget;
    QtopiaApplication::setMainWidget(first);
    QWidget *frame = first->window();
    ASSERT_NE(frame, first.data());
    QPointer<QWidget> second = new QWidget;
    QtopiaApplication::setMainWidget(second);
    // The caller owns its widget: the old window gives it back instead of deleting it.
    ASSERT_FALSE(first.isNull());
    // With no parent left, destroying the old frame later cannot take the widget along, and the
    // caller is free to delete it.
    EXPECT_EQ(first->parentWidget(), nullptr);
    delete first.data();

    // The current main widget is deleted without telling the platform first. The two calls after
    // it carry no expectation: getting through them without a crash is the check.
    delete second.data();
    QtopiaApplication::showMainWidget();
    QtopiaApplication::setMainWidget(nullptr);
}

TEST(SoftMenuBar, MenuIsMadeOnceBoundToItsWidgetAndFoundFromDescendants)
{
    // A chain of outer, inner and leaf; only the first two get menus, and `stranger` is outside
    // the chain.
    auto *outer = new QWidget;
    auto *inner = new QWidget(outer);
    auto *leaf = new QWidget(inner);
    QWidget stranger;
    EXPECT_EQ(QSoftMenuBar::activeMenu(leaf), nullptr);
    EXPECT_EQ(QSoftMenuBar::boundMenu(outer), nullptr);

    QMenu *outerMenu = QSoftMenuBar::menuFor(outer);
    // Asking again with another focus mode still returns the first menu, so callers may call
    // menuFor repeatedly without making duplicates.
    EXPECT_EQ(QSoftMenuBar::menuFor(outer, QSoftMenuBar::EditFocus), outerMenu);
    EXPECT_EQ(QSoftMenuBar::activeMenu(leaf), outerMenu);
    QMenu *innerMenu = QSoftMenuBar::menuFor(inner);
    EXPECT_NE(innerMenu, outerMenu);
    // The nearest ancestor with a menu wins: the leaf resolved to the outer menu until the inner
    // widget had one of its own.
    EXPECT_EQ(QSoftMenuBar::activeMenu(leaf), innerMenu);
    EXPECT_EQ(QSoftMenuBar::activeMenu(&stranger), nullptr);
    EXPECT_EQ(QSoftMenuBar::activeMenu(nullptr), nullptr);

    // Deleting the widget must delete its menu as well, so a menu pointer may not be kept longer
    // than the widget it was made for.
    QPointer<QMenu> gone = outerMenu;
    delete outer;
    EXPECT_TRUE(gone.isNull());
}

TEST(SoftMenuBar, LabelsAreRecordedPerKey)
{
    QDialog dialog;
    EXPECT_EQ(QSoftMenuBar::label(&dialog, Qt::Key_Back), QSoftMenuBar::NoLabel);
    // The key is given here as a plain number and read back below as Qt::Key_Back, so both
    // spellings must lead to the same record. Key_Select stays without a label, as labels are kept
    // per key.
    QSoftMenuBar::setLabel(&dialog, 0x01000061, QSoftMenuBar::Ok, QSoftMenuBar::AnyFocus);
    EXPECT_EQ(QSoftMenuBar::label(&dialog, Qt::Key_Back), QSoftMenuBar::Ok);
    EXPECT_EQ(QSoftMenuBar::label(&dialog, Qt::Key_Select), QSoftMenuBar::NoLabel);
}

// A form like the server address dialog's: no buttons of its own.
struct FormDialog {
    FormDialog() : edit(new QLineEdit(&dialog))
    {
        auto *form = new QFormLayout(&dialog);
        form->addRow(QStringLiteral("Host"), edit);
    }
    // Must stay declared before `edit`: members are built in declaration order, and the
    // initializer of `edit` passes the address of this dialog as its parent.
    QDialog dialog;
    QLineEdit *edit;
};

// Runs execDialog on the dialog while the action works the dialog from inside its loop.
bool execWith(QDialog *dialog, const std::function<void(QDialog *)> &action)
{
    // The timer fires once execDialog has entered its loop. If the dialog is not visible by then
    // the action is skipped, and the five-second timer ends the run. The dialog is the context of
    // both timers, so they are dropped when it is destroyed.
    QTimer::singleShot(0, dialog, [dialog, action] {
        if (!dialog->isVisible())
            return;
        action(dialog);
    });
    // A dialog that does not react would hang the test; this ends it as rejected.
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(99); });
    return QtopiaApplication::execDialog(dialog, false);
}

// Null while the dialog has no button box, as with a FormDialog that has not been run yet.
QDialogButtonBox *buttonsOf(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>();
}

TEST(ExecDialog, OkAndEnterAcceptWhileCancelAndEscapeReject)
{
    struct Case {
        const char *name;
        std::function<void(QDialog *)> action;
        bool accepted;
    };
    // The key cases press the key in the line edit, as a user typing there would, so they also
    // cover the way from the edit up to the dialog.
    const Case cases[] = {
        {"Ok",
         [](QDialog *d) {
             QTest::mouseClick(buttonsOf(d)->button(QDialogButtonBox::Ok), Qt::LeftButton);
         },
         true},
        {"Cancel",
         [](QDialog *d) {
             QTest::mouseClick(buttonsOf(d)->button(QDialogButtonBox::Cancel), Qt::LeftButton);
         },
         false},
        {"Enter", [](QDialog *d) { QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Return); },
         true},
        {"Escape", [](QDialog *d) { QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Escape); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the result and the added buttons of one run from
        // leaking into the next.
        FormDialog form;
        EXPECT_EQ(execWith(&form.dialog, c.action), c.accepted);
        // Cancel and Escape expect false, which a run ended by the fallback timer would return
        // too; the code 99 tells a hang from a real rejection.
        EXPECT_NE(form.dialog.result(), 99);
    }
}

TEST(ExecDialog, ButtonsAreAddedOnceAndNeverBesideTheDialogsOwn)
{
    FormDialog form;
    auto accept = [](QDialog *d) { d->accept(); };
    EXPECT_TRUE(execWith(&form.dialog, accept));
    // The second run meets the box that the first one added and must reuse it, so the count below
    // stays at one.
    EXPECT_TRUE(execWith(&form.dialog, accept));
    EXPECT_EQ(form.dialog.findChildren<QDialogButtonBox *>().size(), 1);
    QDialogButtonBox *box = buttonsOf(&form.dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->button(QDialogButtonBox::Ok)->minimumHeight(), 40);

    QDialog own;
    auto *layout = new QVBoxLayout(&own);
    // A box with only a Yes button is enough to keep the platform from adding its own Ok and
    // Cancel.
    auto *ownBox = new QDialogButtonBox(QDialogButtonBox::Yes, &own);
    layout->addWidget(ownBox);
    EXPECT_TRUE(execWith(&own, accept));
    EXPECT_EQ(own.findChildren<QDialogButtonBox *>().size(), 1);
}

TEST(ShowDialog, ReturnsAtOnceModalAndEnterInAListDoesNotCloseIt)
{
    QWidget owner;
    owner.resize(300, 500);
    owner.show();
    QDialog dialog(&owner);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->addItems({QStringLiteral("one"), QStringLiteral("two")});
    layout->addWidget(list);
    int activated = 0;
    QObject::connect(list, &QListWidget::itemActivated, [&] { ++activated; });

    // No loop of its own runs here, unlike in execDialog, so the rest of the test works on the
    // open dialog directly.
    QtopiaApplication::showDialog(&dialog, false);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.windowModality(), Qt::NonModal);

    list->setFocus();
    // Enter activates the current row, so without one `activated` would stay at 0.
    list->setCurrentRow(1);
    // A QDialog answers an Enter that reaches it by clicking its default button. Here the key may
    // only activate the row, once, and must leave the dialog open.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(dialog.isVisible());

    // The added Close button dismisses it with a finger.
    QDialogButtonBox *box = buttonsOf(&dialog);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Records the mouse presses and releases that reach a widget.
struct MouseLog : QObject {
    // Returning false lets each event go on to the widget, so logging changes nothing. Entries
    // read like "press left"; a button other than the right one is written as left.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            entries.append(QStringLiteral("%1 %2")
                               .arg(event->type() == QEvent::MouseButtonPress ? "press" : "release")
                               .arg(mouse->button() == Qt::RightButton ? "right" : "left"));
        }
        return false;
    }
    QStringList entries;
};

struct StylusFixture : ::testing::Test {
    void SetUp() override
    {
        list.addItems({QStringLiteral("one"), QStringLiteral("two")});
        list.resize(200, 200);
        list.show();
        // Filters run last installed first: this one, installed before the stylus filter,
        // sees what that filter lets through.
        list.viewport()->installEventFilter(&log);
        QtopiaApplication::setStylusOperation(&list, QtopiaApplication::RightOnHold);
        // The filter sits on the viewport, because that is the widget of an item view which
        // receives the mouse events.
        filter = list.viewport()->findChild<StylusFilter *>();
    }
    QListWidget list;
    StylusFilter *filter = nullptr;
    MouseLog log;
};

TEST_F(StylusFixture, AHeldPressArrivesAsARightButtonPress)
{
    ASSERT_NE(filter, nullptr);
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The press has been held back at this point: the filter waits to learn whether it becomes a
    // tap, a hold or a drag.
    EXPECT_TRUE(filter->holdTimer()->isActive());
    // Runs the event loop until the hold timer has turned the press into a right one. The left
    // release after it must then arrive as a right release, so that the pair matches.
    ASSERT_TRUE(runUntil([&] { return log.entries.contains(QStringLiteral("press right")); }));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The hold is the right button alone: the left press it began as was no click.
    EXPECT_EQ(log.entries,
              QStringList({QStringLiteral("press right"), QStringLiteral("release right")}));
}

TEST_F(StylusFixture, ATapStaysALeftClickADragReachesNothingAndModeLeftOnlyRemovesTheFilter)
{
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // Lifting early must stop the timer, or a right press would follow a tap that is already over.
    EXPECT_FALSE(filter->holdTimer()->isActive());

    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // Moving from y 10 to y 80 is far enough to count as a drag and cancels the hold.
    QTest::mouseMove(list.viewport(), QPoint(20, 80));
    EXPECT_FALSE(filter->holdTimer()->isActive());
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 80));
    // The drag neither pressed nor released anything.
    EXPECT_EQ(log.entries,
              QStringList({QStringLiteral("press left"), QStringLiteral("release left")}));

    // Setting the same mode twice must not stack a second filter on the viewport.
    QtopiaApplication::setStylusOperation(&list, QtopiaApplication::RightOnHold);
    EXPECT_EQ(list.viewport()->findChildren<StylusFilter *>().size(), 1);
    // The filter has to be gone as soon as the call returns, with no turn of the event loop
    // between; from here on the fixture's `filter` pointer must not be used.
    QtopiaApplication::setStylusOperation(&list, QtopiaApplication::LeftOnly);
    EXPECT_EQ(list.viewport()->findChild<StylusFilter *>(), nullptr);
}

TEST(ItemDelegate, RowsAreFingerHighAndNeverWiderThanTheList)
{
    for (int iconSide : {16, 22, 48}) {
        SCOPED_TRACE(iconSide);
        QListWidget list;
        QtopiaItemDelegate delegate;
        list.setItemDelegate(&delegate);
        list.setIconSize(QSize(iconSide, iconSide));
        list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.resize(200, 300);
        QPixmap image(iconSide, iconSide);
        image.fill(Qt::red);
        // 300 wide letters cannot fit in a list of 200 pixels, so this row would stick out if the
        // delegate used the full text width.
        list.addItem(new QListWidgetItem(QIcon(image), QString(300, QLatin1Char('w'))));
        list.addItem(QStringLiteral("short"));
        list.show();
        // Lets the list lay out its rows before their rectangles are read.
        QCoreApplication::processEvents();
        for (int row = 0; row < list.count(); ++row) {
            const QRect rect = list.visualItemRect(list.item(row));
            // The icon plus 6 pixels, but at least 36: sides 16 and 22 give 22 and 28, so 36
            // applies, while 48 gives 54.
            EXPECT_GE(rect.height(), qMax(36, iconSide + 6));
            EXPECT_LE(rect.width(), list.viewport()->width());
        }
        // The bar is hidden by its policy but still has a range; a maximum of 0 means there is
        // nothing to scroll to sideways.
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
        // A view does not own its delegate, and this one, declared after the list, is destroyed
        // before it, so it is detached while both exist.
        list.setItemDelegate(nullptr);
    }
}

struct LogCapture {
    // Static because Qt takes a plain function pointer as message handler. Messages that are not
    // debug ones are dropped while it is installed; the rest are kept as "category|text".
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtDebugMsg)
            lines.append(QStringLiteral("%1|%2").arg(QLatin1String(context.category), text));
    }
    // Shared by the whole process, so a test has to clear it before capturing.
    static QStringList lines;
};
QStringList LogCapture::lines;

// Everything the code writes to standard output while the action runs.
std::string stdoutOf(const std::function<void()> &action)
{
    // Text still buffered from before must go to the real output first, or it would end up in the
    // file and be taken for the action's.
    fflush(stdout);
    FILE *file = tmpfile();
    const int saved = dup(STDOUT_FILENO);
    // Redirecting the descriptor itself catches direct writes as well as those made through stdio.
    dup2(fileno(file), STDOUT_FILENO);
    action();
    // The action's buffered text has to reach the file before the descriptor is put back.
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string out;
    // The redirected descriptor shares its position with `file`, which therefore stands at the end
    // of what was written.
    rewind(file);
    // `c` is an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = fgetc(file)) != EOF;)
        out += char(c);
    fclose(file);
    return out;
}

TEST(PerformanceLog, RecordsGoToTheDebugChannelOnlyWhenEnabledAndNeverToStandardOutput)
{
    LogCapture::lines.clear();
    QtMessageHandler previous = qInstallMessageHandler(LogCapture::handler);
    const std::string out = stdoutOf([] {
        // Written before the rule enables the category, so it must leave no line; only the second
        // record may account for the single one expected below.
        QPerformanceLog(QStringLiteral("korvo")) << QStringLiteral("Starting main()");
        QLoggingCategory::setFilterRules(QStringLiteral("korvo.performance.debug=true"));
        QPerformanceLog(QStringLiteral("korvo")) << QStringLiteral("Entering event loop");
        // Filter rules hold for the whole process, so the one set above is taken back before later
        // tests run.
        QLoggingCategory::setFilterRules(QString());
    });
    // Put back before the checks, so that messages from here on take their usual way again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(out, "");
    ASSERT_EQ(LogCapture::lines.size(), 1);
    const QString line = LogCapture::lines.first();
    EXPECT_TRUE(line.startsWith(QStringLiteral("korvo.performance|"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("korvo"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("Entering event loop"))) << line.toStdString();
}

TEST(Content, OnlyTheClientConnectionTypeIsAccepted)
{
    EXPECT_TRUE(QContent::setDocumentSystemConnection(QContent::DocumentSystemConnection(1)));
    EXPECT_FALSE(QContent::setDocumentSystemConnection(QContent::DocumentSystemDirect));
}

} // namespace

// The program has its own main because Qt widgets need an application object first, and the tests
// need this platform's; it lives until the last test has run.
int main(int argc, char **argv)
{
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
