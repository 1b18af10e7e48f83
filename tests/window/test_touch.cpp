// Tests of the phone's touch behaviour of lists: a tap activates an entry, and Enter and the
// Select key do too. (A finger drag and a double click are tested on the real
// program, with the window system's own pointer events.)
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "platform/qtopiaapplication.h"
#include "views/collectiondialog.h"
#include "views/generalui.h"

namespace
{

// A list of the program's own kinds, in a shown window.
struct TouchList {
    const char *name;
    // Builds the view inside the given window and returns the list to be tested. The window's
    // layout takes the view in, so the window owns the list and the test must not delete it.
    std::function<QListWidget *(QWidget *window)> make;
};

class TouchTest : public ::testing::TestWithParam<TouchList>
{
protected:
    // Builds a fresh window and list for every test and every parameter, so no activation carries
    // over from one run to the next.
    void SetUp() override
    {
        window.reset(new QWidget);
        // The layout has to be there before make runs, because both builders add their widget
        // through window->layout().
        new QVBoxLayout(window.get());
        list = GetParam().make(window.get());
        for (int i = 0; i < 60; ++i)
            list->addItem(QStringLiteral("Entry %1").arg(i));
        window->resize(300, 500);
        window->show();
        // Row rectangles depend on the final layout, so the tests start only once the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QObject::connect(list, &QListWidget::itemActivated,
                         [this](QListWidgetItem *item) { activated.append(list->row(item)); });
    }

    // visualItemRect answers in viewport coordinates, which is why the clicks go to
    // list->viewport() and not to the list itself.
    QPoint centreOf(int row) const { return list->visualItemRect(list->item(row)).center(); }

    std::unique_ptr<QWidget> window;
    QListWidget *list = nullptr;
    // Rows in the order they were activated. A tap that activated its entry twice would show up as
    // a repeated row.
    QList<int> activated;
};

TEST_P(TouchTest, ASingleTapActivatesTheEntryOnce)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(2));
    EXPECT_EQ(activated, QList<int>({2}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(0));
    EXPECT_EQ(activated, QList<int>({2, 0}));
}

TEST_P(TouchTest, EnterAndTheSelectKeyActivateTheCurrentEntry)
{
    list->setFocus();
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter);
    // Moving the current row must not activate anything: the expected {3, 3, 4} has one entry for
    // each key press and none for the two setCurrentRow calls.
    list->setCurrentRow(4);
    QTest::keyClick(list, Qt::Key_Select);
    EXPECT_EQ(activated, QList<int>({3, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Lists, TouchTest,
                         ::testing::Values(TouchList{"Playlist",
                                                     [](QWidget *window) {
                                                         auto *panel = new GeneralUI(window);
                                                         window->layout()->addWidget(panel);
                                                         return panel->playlistView;
                                                     }},
                                           TouchList{"Collection",
                                                     [](QWidget *window) {
                                                         auto *dialog =
                                                             new CollectionDialog(window);
                                                         // A dialog is a window of its own by default; as a
                                                         // plain widget it is laid out and exposed inside the
                                                         // test's window.
                                                         dialog->setWindowFlags(Qt::Widget);
                                                         window->layout()->addWidget(dialog);
                                                         return dialog->findChild<QListWidget *>();
                                                     }}),
                         [](const ::testing::TestParamInfo<TouchList> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char **argv)
{
    // Widgets need a living application object, so it is made before any test runs and lasts until
    // all of them have finished.
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
