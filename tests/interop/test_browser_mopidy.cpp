// The library browser and Find in queue against mopidy, which sends its artists in no order
// and has no playlistsearch: the artists sorted, an album's songs in track order with their
// lengths, the album played now after the current song with the queue before it kept, and a
// song found in the queue and selected without anything added.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "controller/browser/findinqueue.h"
#include "controller/browser/librarybrowser.h"
#include "platform/qsoftmenubar.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/menuentries.h"
#include "tests/interop/mopidywindow.h"
#include "views/librarydialog.h"
#include "views/libraryrowdelegate.h"
#include "views/queuefinddialog.h"

namespace
{

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); row++)
        texts.append(list->item(row)->text());
    return texts;
}

class MopidyBrowser : public MopidyWindowTest
{
protected:
    // Triggers the first menu entry with exactly this text and waits for the session to rest. A
    // missing entry is recorded as a failure without ending the test, so callers check the dialog
    // they expected.
    void choose(const QString &text)
    {
        for (QAction *action : softMenuEntries(panel))
            if (action->text() == text) {
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    LibraryBrowser *browser() const { return widget->findChild<LibraryBrowser *>(); }

    // Gives null when no dialog opened. The wait ends at two rows, one for each artist of the
    // library; after a time-out the list is returned as it stands, and the caller's comparison
    // shows what is lacking.
    QListWidget *openBrowser()
    {
        choose(QStringLiteral("Library"));
        LibraryDialog *dialog = browser()->dialog();
        if (dialog == nullptr)
            return nullptr;
        runUntil([dialog] { return dialog->rowList->count() >= 2; }, 20000);
        return dialog->rowList;
    }

    void openRow(QListWidget *list, const QString &text)
    {
        // indexOf gives -1 for a text that is not listed, and the message then names the rows that
        // are. The same list widget is refilled for the next level, so a caller keeps its pointer
        // but must look rows up again.
        const int row = rowTexts(list).indexOf(text);
        ASSERT_GE(row, 0) << text.toStdString() << " in "
                          << rowTexts(list).join(", ").toStdString();
        browser()->open(row);
        settle();
    }

    // Asked on the test's own socket, so the result is the server's queue and not the window's
    // view of it.
    static std::vector<std::string> queueFiles()
    {
        return mopidy().ask("playlistinfo").values("file");
    }
};

TEST_F(MopidyBrowser, TheArtistsComeSortedAndAnAlbumsSongsInTrackOrderWithLengths)
{
    connectWindow();
    QListWidget *list = openBrowser();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(list), QStringList({QString::fromUtf8(MopidyPeer::artistA),
                                           QString::fromUtf8(MopidyPeer::artistB)}));
    openRow(list, QString::fromUtf8(MopidyPeer::artistA));
    ASSERT_EQ(rowTexts(list), QStringList({QString::fromUtf8(MopidyPeer::albumA)}));
    EXPECT_TRUE(list->item(0)->data(Qt::UserRole + 1).toString().contains(QStringLiteral("6")));
    openRow(list, QString::fromUtf8(MopidyPeer::albumA));
    QStringList expected;
    // Rows are numbered from 1 while the titles count from 0, so titlesA[0] is expected behind "1.
    // ".
    for (size_t at = 0; at < MopidyPeer::titlesA.size(); at++)
        expected.append(QStringLiteral("%1. %2").arg(at + 1).arg(
            QString::fromStdString(MopidyPeer::titlesA[at])));
    EXPECT_EQ(rowTexts(list), expected);
    EXPECT_EQ(list->item(0)->data(LibraryRowDelegate::endTextRole).toString(),
              QStringLiteral("0:20"));
    EXPECT_TRUE(isConnected());
}

TEST_F(MopidyBrowser, AnAlbumPlaysNowAfterTheCurrentSongAndTheQueueStays)
{
    queueSongs(6, 2);
    // Playback is settled before the window connects, so its first update already finds a current
    // song to insert after.
    ASSERT_TRUE(mopidy().ask("play \"0\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 0));
    const std::vector<std::string> before = queueFiles();
    connectWindow();
    QListWidget *list = openBrowser();
    ASSERT_NE(list, nullptr);
    openRow(list, QString::fromUtf8(MopidyPeer::artistA));
    // The artist has one album, so row 0 of the list just opened is album A.
    emit browser()->dialog()->rowActionChosen(0, LibraryDialog::PlayNow);
    settle();
    // The queue B1, B2 with B1 playing must become B1, A1 to A6, B2: eight entries, with the album
    // between the current song and the rest.
    std::vector<std::string> expected = {before[0]};
    for (size_t at = 0; at < 6; at++)
        expected.push_back(mopidy().libraryUris().at(at));
    expected.push_back(before[1]);
    EXPECT_EQ(queueFiles(), expected);
    // The album's first song plays, right after the one that played before.
    PeerAnswer last;
    EXPECT_TRUE(mopidy().settle("play", 1, 0, &last)) << last.value("song");
    EXPECT_TRUE(isConnected());
}

TEST_F(MopidyBrowser, ASongIsFoundInTheQueueAndSelectedWithNothingAdded)
{
    // All twelve songs are queued, so the search has to pick one out of the whole library.
    queueSongs(0, 12);
    connectWindow();
    ASSERT_EQ(panel->playlistView->count(), 12);
    choose(QStringLiteral("Find in queue"));
    QueueFindDialog *dialog = widget->findChild<FindInQueue *>()->dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findField->setText(QStringLiteral("Fjord"));
    // Setting the text does not emit returnPressed, so the signal is sent by hand, as the Enter
    // key would.
    emit dialog->findField->returnPressed();
    ASSERT_TRUE(runUntil([dialog] { return dialog->matchList->count() > 0; }, 20000))
        << dialog->statusText().toStdString();
    ASSERT_EQ(dialog->matchList->count(), 1);
    EXPECT_EQ(dialog->matchList->item(0)->text(), QStringLiteral("4. Über den Fjord"));
    emit dialog->matchList->itemActivated(dialog->matchList->item(0));
    settle();
    // The match is labelled with its place counted from 1, while the view's rows count from 0, so
    // "4." selects row 3.
    EXPECT_EQ(panel->playlistView->currentRow(), 3);
    EXPECT_EQ(queueFiles().size(), 12u);
    EXPECT_TRUE(isConnected());
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowTests(argc, argv);
}
