// The menu of a playlist entry: opened by a long press or a right-click, and what it sends.
#include "tests/app/controls_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "platform/stylusfilter.h"
#include "views/playlistmenu.h"

namespace
{

// Each test starts connected, with three entries in a visible list, and works on the list's
// viewport with simulated mouse events. The entry's menu is then read or triggered through its
// actions, and the result is judged by the lines the server received, the notice and whether the
// connection lasts. The server gives prepared answers and does not carry out edits, so rows and
// ids stay the same throughout a test.
class PlaylistEditTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        connectWith(ServerState());
        // The rows need a real layout for their centres to be clickable, and the height leaves
        // free space below the three entries for the last test.
        widget->resize(480, 800);
        widget->show();
        ASSERT_EQ(panel->playlistView->count(), 3);
    }

    QMenu *entryMenu() const { return panel->playlistView->findChild<PlaylistMenu *>()->menu(); }

    // In the viewport's coordinates, which the simulated clicks use as well. The row must exist,
    // since item() gives null outside the list.
    QPoint centreOf(int row) const
    {
        return panel->playlistView->visualItemRect(panel->playlistView->item(row)).center();
    }

    void rightClick(int row)
    {
        QTest::mouseClick(panel->playlistView->viewport(), Qt::RightButton, Qt::NoModifier,
                          centreOf(row));
    }

    // Chooses the menu's entry with this text.
    void choose(const QString &text)
    {
        for (QAction *action : entryMenu()->actions())
            if (action->text() == text) {
                // Triggers the action directly instead of clicking on it, then settles so that the
                // command has gone out before the caller looks at sent().
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    std::vector<std::string> menuEntries() const
    {
        std::vector<std::string> entries;
        // Separators are written as "-", so one comparison covers the order of the entries and
        // their grouping.
        for (QAction *action : entryMenu()->actions())
            entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return entries;
    }
};

TEST_F(PlaylistEditTest, RightClickOpensTheEntrysMenu)
{
    rightClick(2);
    ASSERT_TRUE(entryMenu()->isVisible());
    EXPECT_EQ(menuEntries(), (Lines{"Play", "Play next", "Remove from playlist", "Move to top", "-",
                                    "Reorder", "-", "Clear playlist"}));
    EXPECT_EQ(entryMenu()->accessibleName().toStdString(), "Playlist entry");
    // Opening the menu sends nothing and plays nothing.
    EXPECT_EQ(sent(), Lines{});
    // An open popup holds the mouse, so it is closed before the test ends.
    entryMenu()->hide();
}

TEST_F(PlaylistEditTest, LongPressOpensTheMenuAndItsReleaseChoosesNothing)
{
    QWidget *viewport = panel->playlistView->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, centreOf(1));
    // No release is sent yet: the menu has to open from the holding time alone, with three times
    // that period as the limit.
    EXPECT_TRUE(waitUntil([&] { return entryMenu()->isVisible(); }, 3 * StylusFilter::holdMs));
    // The open menu has the mouse: the finger lifts on it, where the menu came up.
    const QPoint lift = entryMenu()->mapFromGlobal(viewport->mapToGlobal(centreOf(1)));
    // If the point lay outside the menu, the release would not show that an entry under the finger
    // stays unchosen.
    EXPECT_TRUE(entryMenu()->rect().contains(lift));
    QTest::mouseRelease(entryMenu(), Qt::LeftButton, Qt::NoModifier, lift);
    settle();
    // Delivers whatever the release may have queued, so that a late close or choice would be seen
    // by the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(entryMenu()->isVisible());
    EXPECT_EQ(sent(), Lines{});
    choose("Move to top");
    EXPECT_EQ(sent(), (Lines{"moveid \"11\" \"0\""}));
}

TEST_F(PlaylistEditTest, TheReleaseOfARightClickOnATappedEntryPlaysNothing)
{
    // A tap leaves the list remembering the entry it pressed; the right-click's release on the
    // same entry must not complete a second tap.
    QTest::mouseClick(panel->playlistView->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
    settle();
    // Drops what the first tap sent, so that anything found later comes from the right-click.
    server.clearReceived();
    rightClick(1);
    settle();
    EXPECT_TRUE(entryMenu()->isVisible());
    EXPECT_EQ(sent(), Lines{});
    entryMenu()->hide();
}

// One choice from the menu: the entry's text, the row the menu is opened on, and the single line
// expected at the server.
struct EntryCase {
    const char *entry;
    int row;
    std::string line;
};

TEST_F(PlaylistEditTest, EachEntrySendsItsCommandForTheRowItWasOpenedOn)
{
    const std::vector<EntryCase> cases = {
        // The menu's edits name the song by its id: rows 0, 1 and 2 hold ids 10, 11 and 12.
        {"Play", 2, "playid \"12\""},
        {"Remove from playlist", 2, "deleteid \"12\""},
        {"Move to top", 2, "moveid \"12\" \"0\""},
        {"Remove from playlist", 0, "deleteid \"10\""},
    };
    // Row 2 can serve three times, even after a removal, because the server's queue does not
    // change. Each round forgets the earlier lines and expects exactly one new one.
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.entry);
        server.clearReceived();
        rightClick(c.row);
        output.start();
        choose(c.entry);
        EXPECT_EQ(output.stop(), "");
        EXPECT_EQ(sent(), (Lines{c.line}));
        EXPECT_TRUE(isConnected());
    }
    // The view is left to the next tick, which sees the new playlist version.
    EXPECT_EQ(panel->playlistView->count(), 3);
}

TEST_F(PlaylistEditTest, ClearingAsksFirst)
{
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        server.clearReceived();
        rightClick(1);
        // Both strings are fresh in each round, so a dialog that never appears leaves them empty
        // and fails the comparisons.
        std::string question;
        std::string defaultButton;
        // The first function brings the dialog up, and the second inspects it while it is open and
        // then closes it with this round's answer.
        EXPECT_TRUE(withModalDialog([&] { choose("Clear playlist"); },
                                    [&](QDialog *dialog) {
                                        if (auto *label = dialog->findChild<QLabel *>())
                                            question = label->text().toStdString();
                                        // Enter never clears by accident.
                                        for (auto *button : dialog->findChildren<QPushButton *>())
                                            if (button->isDefault())
                                                defaultButton = button->text().toStdString();
                                        accept ? dialog->accept() : dialog->reject();
                                    }));
        EXPECT_EQ(question, "Clear the whole playlist?");
        EXPECT_EQ(defaultButton, "Cancel");
        // Declining must send nothing at all, not merely leave out the clear.
        EXPECT_EQ(sent(), accept ? Lines{"clear"} : Lines{});
    }
    EXPECT_TRUE(isConnected());
}

TEST_F(PlaylistEditTest, RefusedEditShowsTheServersWordsAndKeepsTheConnection)
{
    // Another client has shortened the playlist since the view was built.
    server.setAnswer("deleteid \"12\"", "ACK [50@0] {deleteid} No such song\n");
    rightClick(2);
    choose("Remove from playlist");
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), refusal("No such song"));

    server.clearReceived();
    rightClick(1);
    choose("Move to top");
    EXPECT_EQ(server.receivedLines(), (Lines{"moveid \"11\" \"0\""}));
    EXPECT_EQ(noticeText(), "");
}

TEST_F(PlaylistEditTest, AFailureOtherThanARefusalStillEndsTheConnection)
{
    // The server closes the connection instead of answering. Without a server's refusal to show,
    // the edit ends in a connection error.
    server.setAnswer("deleteid \"12\"", FakeServer::closeReply);
    rightClick(2);
    output.start();
    choose("Remove from playlist");
    const Lines lines = output.stopLines();
    // front() needs at least one line, so an empty output stops the test here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "MPD connection error");
    EXPECT_FALSE(isConnected());
}

TEST_F(PlaylistEditTest, APressBesideTheEntriesOpensNoMenu)
{
    // Five pixels from the left and bottom edges: in a viewport 600 high this is y = 595, well
    // below the third entry.
    QTest::mouseClick(panel->playlistView->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(5, panel->playlistView->viewport()->height() - 5));
    EXPECT_FALSE(entryMenu()->isVisible());
}

} // namespace
