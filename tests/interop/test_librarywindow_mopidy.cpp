// The library as the window offers it, against mopidy: a song found and queued from the
// menu's Search, a whole album from the collection's Add all, and the queue saved and brought
// back from the menu's Playlists, with the reads on the side connection and nothing new on
// standard output.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <algorithm>

#include "controller/library/librarymenu.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "platform/qsoftmenubar.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/menuentries.h"
#include "tests/interop/mopidywindow.h"
#include "views/collectiondialog.h"
#include "views/playlistsdialog.h"
#include "views/searchdialog.h"

namespace
{

// Each test drives the window through its menu entries, widgets or dialog signals, then reads the
// resulting queue from the server itself, so a list that only looks right in the window does not
// pass.
class MopidyLibraryWindow : public MopidyWindowTest
{
protected:
    void connectWindow()
    {
        MopidyWindowTest::connectWindow();
        // A failed ASSERT in the base method returns only from that method, so the failure has to
        // be checked here before widget is used.
        ASSERT_FALSE(HasFatalFailure());
        library = widget->findChild<LibraryMenu *>();
        ASSERT_NE(library, nullptr);
    }

    // Finds the entry by its exact label, triggers it and settles before returning. An unknown
    // label is recorded as a failure, but the calling test runs on.
    void choose(const char *text)
    {
        for (QAction *action : softMenuEntries(panel))
            if (action->text() == QLatin1String(text)) {
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no menu entry " << text;
    }

    static std::vector<std::string> queueFiles()
    {
        return mopidy().ask("playlistinfo").values("file");
    }

    LibraryMenu *library = nullptr;
};

TEST_F(MopidyLibraryWindow, ASongIsFoundAndQueuedFromTheMenusSearch)
{
    connectWindow();
    StdoutCapture output;
    // Capturing starts once the window is connected, so only output from the search and the
    // queueing counts.
    output.start();
    choose("Search");
    SearchDialog *dialog = library->searchDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->searchField, QStringLiteral("echo"));
    QTest::keyClick(dialog->searchField, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return dialog->resultList->count() == 2; }, 20000))
        << dialog->statusText().toStdString();
    QListWidget *list = dialog->resultList;
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    settle();
    // Stopped only after settling, so that anything printed while the song was being added is
    // caught too.
    const std::string printed = output.stop();
    ASSERT_EQ(queueFiles().size(), 1u);
    // Relies on row 0 of the list being result 0 of the flow.
    EXPECT_EQ(queueFiles().at(0), library->searchFlow()->results().at(0).file.toStdString());
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(isConnected());
}

TEST_F(MopidyLibraryWindow, AWholeAlbumIsQueuedFromTheCollection)
{
    connectWindow();
    widget->showCollectionDialog();
    settle();
    auto *dialog = widget->findChild<CollectionDialog *>();
    ASSERT_NE(dialog, nullptr);
    // Emitting the dialog's signal tests the path from the dialog to the server's queue without
    // browsing to the album first.
    emit dialog->addAlbumRequested(QString::fromUtf8(MopidyPeer::artistB),
                                   QString::fromUtf8(MopidyPeer::albumB));
    settle();
    std::vector<std::string> queue = queueFiles();
    std::vector<std::string> album(mopidy().libraryUris().begin() + 6,
                                   mopidy().libraryUris().begin() + 12);
    // Both sides are sorted, so the test checks which six songs were queued (library entries 6 to
    // 11), not their order.
    std::sort(queue.begin(), queue.end());
    std::sort(album.begin(), album.end());
    EXPECT_EQ(queue, album);
}

TEST_F(MopidyLibraryWindow, TheQueueIsSavedAndBroughtBackFromTheMenusPlaylists)
{
    queueSongs(0, 3);
    const std::vector<std::string> before = queueFiles();
    connectWindow();
    choose("Playlists");
    PlaylistsDialog *dialog = library->playlistsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->names().isEmpty());

    // What the dialog asks for once its name dialog and confirm have been answered.
    emit dialog->saveRequested(QStringLiteral("Evening"), false);
    settle();
    ASSERT_TRUE(runUntil([&] { return dialog->names() == QStringList({"Evening"}); }, 20000));
    // Appends a fourth song, so the queue differs from the saved one; otherwise a replace that did
    // nothing would pass.
    queueSongs(7, 1);
    emit dialog->replaceRequested(QStringLiteral("Evening"));
    settle();
    EXPECT_EQ(queueFiles(), before);
    // The window's own list follows at its next tick.
    widget->updateStatus();
    settle();
    // Three rows again, not four: the list has dropped the song added after the save.
    EXPECT_EQ(panel->playlistView->count(), 3);
    EXPECT_TRUE(isConnected());
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowTests(argc, argv);
}
