// Find in queue through the real window on a 5,000-song queue read in windows: the match is
// scrolled to and selected, nothing is added or played, and typing on the playlist starts it;
// on a server without playlistsearch (Mopidy) the queue is read and matched by korvo.
#include "tests/app/mainwidget_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <mutex>

#include "controller/browser/findinqueue.h"
#include "platform/qsoftmenubar.h"
#include "tests/support/queuemodel.h"
#include "views/queuefinddialog.h"

namespace
{

using Lines = std::vector<std::string>;

struct FindCase {
    const char *name;
    // The server answers playlistsearch; otherwise as Mopidy does.
    bool serverSearches;
};

class FindInQueueTest : public MainWidgetTest, public ::testing::WithParamInterface<FindCase>
{
protected:
    void startQueueServer(int songs)
    {
        model = QueueModel(songs);
        server.greet("OK MPD 0.23.0\n")
            .serve([this](const std::string &line) { return answer(line); })
            .serveSideConnections([this](const std::string &line) { return answer(line); },
                                  "OK MPD 0.23.0\n");
        server.start();
        storeServer("127.0.0.1", server.port());
        createAndConnect();
        widget->resize(480, 800);
        widget->show();
        ASSERT_TRUE(isConnected());
    }

    std::string answer(const std::string &line)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (line == "currentsong")
            return model.current >= 0 ? model.songLines(model.current) + "OK\n" : "OK\n";
        const std::string search = "playlistsearch any \"";
        if (line.compare(0, search.size(), search) == 0) {
            if (!GetParam().serverSearches)
                return "ACK [0@0] {playlistsearch} Not implemented\n";
            const std::string words = line.substr(search.size(), line.size() - search.size() - 1);
            std::string text;
            for (size_t pos = 0; pos < model.songs.size(); pos++)
                if (model.songs[pos].title.find(words) != std::string::npos)
                    text += model.songLines((int)pos);
            return text + "OK\n";
        }
        return model.answer(line + "\n");
    }

    bool queueShown()
    {
        std::lock_guard<std::mutex> hold(lock);
        QListWidget *list = panel->playlistView;
        return list->count() == (int)model.songs.size() &&
               list->item(list->count() - 1)->text().toStdString() == model.songs.back().title;
    }

    FindInQueue *finder() const { return widget->findChild<FindInQueue *>(); }

    std::mutex lock;
    QueueModel model;
};

TEST_P(FindInQueueTest, AMatchIsScrolledToAndSelectedAndNothingIsAdded)
{
    startQueueServer(5000);
    ASSERT_TRUE(waitUntil([this] { return queueShown(); }, 30000));
    {
        std::lock_guard<std::mutex> hold(lock);
        model.current = 2;
    }
    QAction *entry = nullptr;
    for (QAction *action : QSoftMenuBar::menuFor(panel, QSoftMenuBar::AnyFocus)->actions())
        if (action->text() == QStringLiteral("Find in queue"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QueueFindDialog *dialog = finder()->dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    server.clearReceived();
    const size_t sideBefore = server.sideReceivedLines().size();

    dialog->findField->setText(QStringLiteral("Song 4321"));
    emit dialog->findField->returnPressed();
    ASSERT_TRUE(waitUntil([dialog] { return dialog->matchList->count() > 0; }, 20000))
        << dialog->statusText().toStdString();
    // Matched by words, a song whose file holds "4321" is found too where korvo matches.
    const QList<QListWidgetItem *> found =
        dialog->matchList->findItems(QStringLiteral("4322. Song 4321"), Qt::MatchExactly);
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
