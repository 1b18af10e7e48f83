// Edits of the queue by song id from the entry menu: they reach the song the menu was opened
// on, wherever the queue has moved it since, and nothing when it is gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "controller/queue/queueedits.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "tests/queue/queueedits_fixture.h"
#include "tests/support/fakerequester.h"
#include "tests/support/queuemodel.h"
#include "views/generalui.h"
#include "views/playlistmenu.h"

namespace
{

using Lines = std::vector<std::string>;

// The queue is the model; the view and `rows` are copies that catch up only in rebuild(). A test
// can therefore change the queue behind the view's back, and what an edit sends reaches the model
// only once it is answered on `main`.
class QueueEditsTest : public QueueEditsFixture
{
protected:
    QueueEditsTest() : QueueEditsFixture(8) {}

    // The rows anew, with the version and the current song they were read at.
    void rebuild() override
    {
        fillRows();
        rows.setVersion(model.version);
        // Position and id go together: both are -1 when nothing is current.
        edits.setCurrentSong(model.current,
                             model.current >= 0 ? model.songs[(size_t)model.current].id : -1);
    }

    // The click takes the path a user's does, through the viewport in its own coordinates. The
    // ASSERT leaves only this helper, so a test goes on after it fails.
    void openMenuOn(int row)
    {
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        ASSERT_TRUE(menu->menu()->isVisible());
    }
    // Triggers the entry whose text matches exactly. The return makes the failure below reachable
    // only when no entry matched, so a renamed entry can't pass as an edit that sent nothing.
    void choose(const QString &text)
    {
        for (QAction *action : menu->menu()->actions())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> texts;
        for (QAction *action : menu->menu()->actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }
};

TEST_F(QueueEditsTest, TheMenuOffersPlayNextAndReorder)
{
    openMenuOn(1);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(entries(), (Lines{"Play", "Play next", "Remove from playlist", "Move to top", "-",
                                "Reorder", "-", "Clear playlist"}));
    // Opening sends nothing.
    EXPECT_TRUE(main.sent.empty());
}

struct ShiftCase {
    const char *entry;
    std::string line; // with ID for the pressed song's id
};

// The cases share one model that keeps its changes, but each starts at row 3, and the two songs
// put on top move the pressed one to position 5.
TEST_F(QueueEditsTest, AnEditReachesThePressedSongAfterTheQueueShiftedUnderTheMenu)
{
    const std::vector<ShiftCase> cases = {
        {"Remove from playlist", "deleteid \"ID\""},
        {"Move to top", "moveid \"ID\" \"0\""},
        {"Play", "playid \"ID\""},
    };
    for (const ShiftCase &c : cases) {
        SCOPED_TRACE(c.entry);
        main.sent.clear();
        openMenuOn(3);
        const int pressed = model.songs[3].id;
        // Another client adds two songs at the top and the list is rebuilt under the menu.
        model.append("Pushed in", 0);
        model.append("Pushed in too", 0);
        rebuild();
        EXPECT_TRUE(menu->menu()->isVisible());
        // Row 3 must hold another song by now, or an edit that went by the row would pass as well.
        ASSERT_NE(model.songs[3].id, pressed);
        choose(c.entry);
        std::string line = c.line;
        // The search is case-sensitive, so it skips the "id" in "deleteid" and finds the
        // placeholder.
        line.replace(line.find("ID"), 2, std::to_string(pressed));
        EXPECT_EQ(main.sent, Lines{line});
        // Taken before the server answers; playing moves no song, so this is where the current one
        // must then be.
        const int before = model.posOf(pressed);
        main.answerAll();
        // The server's queue shows the edit on that song.
        if (std::string(c.entry) == "Remove from playlist")
            EXPECT_EQ(model.posOf(pressed), -1);
        else if (std::string(c.entry) == "Move to top")
            EXPECT_EQ(model.posOf(pressed), 0);
        else
            EXPECT_EQ(model.current, before);
        rebuild();
    }
}

TEST_F(QueueEditsTest, ASongGoneByThenGetsNothingAndTheNoticeSaysSo)
{
    QSignalSpy notice(&edits, &QueueEdits::notice);
    // Each round removes one song, so the queue shrinks from eight to four and row 2 exists every
    // time.
    for (const char *entry : {"Remove from playlist", "Move to top", "Play", "Play next"}) {
        SCOPED_TRACE(entry);
        openMenuOn(2);
        model.remove(2);
        rebuild();
        choose(entry);
        EXPECT_TRUE(main.sent.empty());
    }
    ASSERT_EQ(notice.count(), 4);
    EXPECT_EQ(notice[0][0].toString().toStdString(),
              "That song is no longer in the playlist; nothing was changed");
}

struct NextCase {
    const char *name;
    int current; // -1: no current song
    int pressed;
    std::string line; // "" when nothing is sent
};

TEST_F(QueueEditsTest, PlayNextPutsTheSongRightAfterTheCurrentOne)
{
    // The target counts positions with the moved song taken out. With 5 current and 1 pressed, the
    // current song slides to 4, so the target is 5; with 2 current and 6 pressed nothing before it
    // slides, so it is 3.
    const std::vector<NextCase> cases = {
        {"after the current song", 2, 6, "moveid \"7\" \"3\""},
        {"before the current song", 5, 1, "moveid \"2\" \"5\""},
        {"just before it", 3, 2, "moveid \"3\" \"3\""},
        {"already next", 3, 4, "moveid \"5\" \"4\""},
        {"the current song itself", 4, 4, ""},
        {"no current song", -1, 5, "moveid \"6\" \"0\""},
        {"no current song, the first one", -1, 0, ""},
    };
    for (const NextCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case restores the ids the expected lines rely on: the song at row
        // 6 has id 7.
        model = QueueModel(8);
        model.current = c.current;
        rebuild();
        main.sent.clear();
        const int pressed = model.songs[(size_t)c.pressed].id;
        // Kept as an id because the move may shift the current song's position.
        const int currentId = c.current >= 0 ? model.songs[(size_t)c.current].id : -1;
        openMenuOn(c.pressed);
        choose("Play next");
        EXPECT_EQ(main.sent, c.line.empty() ? Lines{} : Lines{c.line});
        main.answerAll();
        // On the server, the song now comes right after the current one.
        if (!c.line.empty()) {
            EXPECT_EQ(model.posOf(pressed), currentId >= 0 ? model.posOf(currentId) + 1 : 0);
        }
        menu->menu()->hide();
    }
}

TEST_F(QueueEditsTest, ARefusalSaysTheServersWords)
{
    QSignalSpy notice(&edits, &QueueEdits::notice);
    QSignalSpy edited(&edits, &QueueEdits::edited);
    openMenuOn(1);
    choose("Move to top");
    // Answered by hand, so the model never sees this move and the song is still at row 1 for the
    // second try.
    main.answer("ACK [50@0] {moveid} No such song\n");
    ASSERT_EQ(notice.count(), 1);
    EXPECT_EQ(notice[0][0].toString().toStdString(), "The server refused the change: No such song");
    EXPECT_EQ(edited.count(), 0);
    openMenuOn(1);
    choose("Move to top");
    main.answerAll();
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(QueueEditsTest, AServerWithoutIdCommandsGetsTheEditByThePositionFoundById)
{
    QSignalSpy notice(&edits, &QueueEdits::notice);
    main.server = [this](const std::string &lines) -> std::string {
        // Only the two id commands are refused; "delete" and "move" still reach the model.
        if (lines.compare(0, 8, "deleteid") == 0 || lines.compare(0, 6, "moveid") == 0)
            return "ACK [5@0] {} unknown command\n";
        return model.answer(lines);
    };
    openMenuOn(4);
    const int pressed = model.songs[4].id;
    model.append("New first", 0);
    rebuild();
    choose("Remove from playlist");
    // Also answers the second request, which is sent only when the first is refused. The song
    // pressed at row 4 is at 5 after the insert.
    main.answerAll();
    // Refused by id, then sent by the position the song has now, once.
    EXPECT_EQ(main.sent, (Lines{"deleteid \"" + std::to_string(pressed) + "\"", "delete \"5\""}));
    EXPECT_EQ(model.posOf(pressed), -1);
    EXPECT_EQ(notice.count(), 1);
    // Later edits go by position at once.
    main.sent.clear();
    // The delete changed the queue, so the rows must match it again before a position is taken
    // from them.
    rebuild();
    openMenuOn(2);
    choose("Move to top");
    EXPECT_EQ(main.sent, (Lines{"move \"2\" \"0\""}));
    main.answerAll();
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the tests run, since their fixtures create widgets.
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
