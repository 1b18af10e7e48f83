// Find in queue through the real window on a 5,000-song queue read in windows: the match is
// scrolled to and selected, nothing is added or played, and typing on the playlist starts it;
// on a server without playlistsearch (Mopidy) the queue is read and matched by korvo.
#include "tests/app/queuewindow_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <mutex>

#include "controller/browser/findinqueue.h"
#include "platform/qsoftmenubar.h"
#include "tests/app/menuentries.h"
#include "views/queuefinddialog.h"

namespace
{

using Lines = std::vector<std::string>;

// Both tests run once for each value. The name becomes the end of the test's name, and the flag
// picks which answer moreAnswer() gives to a search.
struct FindCase {
    const char *name;
    // The server answers playlistsearch; otherwise as Mopidy does.
    bool serverSearches;
};

class FindInQueueTest : public QueueServerWindowTest, public ::testing::WithParamInterface<FindCase>
{
protected:
    // Deals with "playlistsearch any" lines alone: false means the line was not answered here. The
    // refusal is an answer as well, so it also returns true.
    bool moreAnswer(const std::string &line, std::string &reply) override
    {
        const std::string search = "playlistsearch any \"";
        if (line.compare(0, search.size(), search) != 0)
            return false;
        if (!GetParam().serverSearches) {
            reply = "ACK [0@0] {playlistsearch} Not implemented\n";
            return true;
        }
        // The prefix has 20 characters and the closing quote is one more. Of the 30 in
        // playlistsearch any "Song 4321", the 30 - 20 - 1 = 9 from position 20 on are the words.
        const std::string words = line.substr(search.size(), line.size() - search.size() - 1);
        // A plain substring search of the titles, with case, in queue order. Without a match the
        // reply is a bare OK, which is an empty result and not a refusal.
        for (size_t pos = 0; pos < model.songs.size(); pos++)
            if (model.songs[pos].title.find(words) != std::string::npos)
                reply += model.songLines((int)pos);
        reply += "OK\n";
        return true;
    }

    bool queueShown()
    {
        std::lock_guard<std::mutex> hold(lock);
        QListWidget *list = panel->playlistView;
        // The count alone would not tell that the last window's titles have arrived, so the last
        // row's text is compared too. This needs at least one song, as an empty list has no last
        // item.
        return list->count() == (int)model.songs.size() &&
               list->item(list->count() - 1)->text().toStdString() == model.songs.back().title;
    }

    FindInQueue *finder() const { return widget->findChild<FindInQueue *>(); }
};

TEST_P(FindInQueueTest, AMatchIsScrolledToAndSelectedAndNothingIsAdded)
{
    startQueueServer(5000);
    ASSERT_TRUE(waitUntil([this] { return queueShown(); }, 30000));
    {
        // The lock is held wherever the test touches the model while the server runs. Position 2
        // is far from the match, so playing the match would show in the check at the end.
        std::lock_guard<std::mutex> hold(lock);
        model.current = 2;
    }
    QAction *entry = nullptr;
    for (QAction *action : softMenuEntries(panel))
        if (action->text() == QStringLiteral("Find in queue"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QueueFindDialog *dialog = finder()->dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    // Cleared only now, so that the main connection's check covers the find and the activation but
    // not the loading. The side lines are counted instead: the one at index sideBefore is the
    // first that the find sends.
    server.clearReceived();
    const size_t sideBefore = server.sideReceivedLines().size();

    dialog->findField->setText(QStringLiteral("Song 4321"));
    emit dialog->findField->returnPressed();
    ASSERT_TRUE(waitUntil([dialog] { return dialog->matchList->count() > 0; }, 20000))
        << dialog->statusText().toStdString();
    // Matched by words, a song whose file holds "4321" is found too where korvo matches.
    const QList<QListWidgetItem *> found =
        dialog->matchList->findItems(QStringLiteral("4322. Song 4321"), Qt::MatchExactly);
    // The match list numbers songs from 1 and the queue's rows count from 0: the song at row 4321
    // is listed as "4322. Song 4321".
    ASSERT_EQ(found.size(), 1);
    EXPECT_LE(dialog->matchList->count(), GetParam().serverSearches ? 1 : 2);
    const Lines side = server.sideReceivedLines();
    ASSERT_GT(side.size(), sideBefore);
    EXPECT_EQ(side[sideBefore], "playlistsearch any \"Song 4321\"");

    emit dialog->matchList->itemActivated(found.first());
    settle();
    EXPECT_FALSE(dialog->isVisible());
    QListWidget *list = panel->playlistView;
    EXPECT_EQ(list->currentRow(), 4321);
    EXPECT_TRUE(list->item(4321)->isSelected());
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(4321))));
    // Nothing was added, moved or played on the main connection.
    EXPECT_EQ(commandsBesidesPolling(), Lines());
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(model.songs.size(), 5000u);
        EXPECT_EQ(model.current, 2);
    }
    EXPECT_TRUE(isConnected());
}

TEST_P(FindInQueueTest, TypingOnThePlaylistStartsAFindWithTheLetter)
{
    startQueueServer(20);
    ASSERT_TRUE(waitUntil([this] { return queueShown(); }));
    panel->playlistView->setFocus();
    QTest::keyClick(panel->playlistView, Qt::Key_S, Qt::NoModifier);
    QueueFindDialog *dialog = finder()->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findField->text(), QStringLiteral("s"));
    // Closed first, so that the last check speaks of the plus key alone: had that key started a
    // find too, the dialog would be visible again.
    dialog->reject();
    // The volume's keys keep their meaning.
    QTest::keyClick(panel->playlistView, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_FALSE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Servers, FindInQueueTest,
                         ::testing::Values(FindCase{"ServerSearches", true},
                                           FindCase{"MopidyReadsTheQueue", false}),
                         [](const ::testing::TestParamInfo<FindCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
