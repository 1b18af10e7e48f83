// A stored playlist's songs with their lengths and total time, and renaming one, against the
// fake server: a taken name is refused in words, a refusal keeps the connection, and a server
// without rename loses the entry for the connection.
#include "tests/app/libraryserver.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "controller/library/playlistsflow.h"
#include "platform/qtopiaapplication.h"
#include "views/entrymenu.h"
#include "views/libraryrowdelegate.h"
#include "views/playlistsdialog.h"
#include "views/playlistsongsdialog.h"

namespace
{

using Lines = std::vector<std::string>;

// Drives a PlaylistsFlow bound to a PlaylistSongsDialog against a server model that the tests fill
// and change. SetUp loads two playlists and lets the flow read the list once, so each test starts
// with a known list and with both command logs emptied. Reading wire() or sideWire() takes what
// was logged since the last reading: listings go out on the side connection, renames on the main
// one. Each test asks the flow, lets settle() bring the answers in, then checks the commands, the
// dialog and the notices. The arrow test at the end needs only a dialog.
class PlaylistSongsTest : public LibraryServerTest
{
protected:
    void SetUp() override
    {
        LibraryServerTest::SetUp();
        model.set([](LibraryModel &m) {
            m.songs = {{"a/1.ogg", "Echo", "Emma Cole", "First"},
                       {"a/2.ogg", "Echo", "Beta Trio", "Alpha"},
                       {"a/3.ogg", "", "Nobody", ""}};
            // Only the two songs of "road trip" get a length; a/3.ogg stays without one for the
            // "at least" total.
            m.tags["a/1.ogg"].seconds = 242;
            m.tags["a/2.ogg"].seconds = 65;
            m.playlists["road trip"] = {"a/1.ogg", "a/2.ogg"};
            m.playlists["mix"] = {"a/3.ogg"};
        });
        flow = new PlaylistsFlow(requester, side);
        flow->bindSongs(&dialog);
        flow->refresh();
        settle();
        // Both logs are read and dropped, or the commands of the refresh above would turn up in
        // the tests' expectations.
        wire();
        sideWire();
    }
    void TearDown() override
    {
        // The flow was built on the base fixture's requester and side, so it goes before the base
        // is taken down.
        delete flow;
        LibraryServerTest::TearDown();
    }

    PlaylistsFlow *flow = nullptr;
    PlaylistSongsDialog dialog;
};

TEST_F(PlaylistSongsTest, ThePlaylistsSongsShowTheirLengthsAndTheTotalTime)
{
    dialog.begin(QStringLiteral("road trip"));
    flow->readSongs(QStringLiteral("road trip"));
    settle();
    // The name has a space, so it must travel in quotes; the main connection stays silent.
    EXPECT_EQ(sideWire(), Lines({"listplaylistinfo \"road trip\""}));
    EXPECT_EQ(wire(), Lines());
    ASSERT_EQ(dialog.songList->count(), 2);
    EXPECT_EQ(dialog.songList->item(0)->text(), QStringLiteral("Echo"));
    EXPECT_EQ(dialog.songList->item(0)->data(LibraryRowDelegate::endTextRole).toString(),
              QStringLiteral("4:02"));
    // Both songs are titled Echo, so the artist in this role tells the second row from the first.
    EXPECT_EQ(dialog.songList->item(1)->data(Qt::UserRole + 1).toString(),
              QStringLiteral("Beta Trio"));
    // 242 s and 65 s make 307 s, which is 5:07.
    EXPECT_EQ(dialog.statusText(), QStringLiteral("2 songs, 5:07"));

    // A song without a title or a length shows its file's name, and the total says so.
    dialog.begin(QStringLiteral("mix"));
    flow->readSongs(QStringLiteral("mix"));
    settle();
    ASSERT_EQ(dialog.songList->count(), 1);
    EXPECT_EQ(dialog.songList->item(0)->text(), QStringLiteral("3.ogg"));
    // The missing length adds nothing to the sum, and "at least" marks it as a lower bound.
    EXPECT_EQ(dialog.statusText(), QStringLiteral("1 song, at least 0:00"));
}

TEST_F(PlaylistSongsTest, ARefusedListingSaysWhyAndKeepsTheConnection)
{
    model.set([](LibraryModel &m) { m.refusals["listplaylistinfo"] = {50, "No such playlist"}; });
    dialog.begin(QStringLiteral("road trip"));
    flow->readSongs(QStringLiteral("road trip"));
    settle();
    EXPECT_TRUE(dialog.statusText().contains(QStringLiteral("No such playlist")));
    EXPECT_TRUE(session->isReady());
}

TEST_F(PlaylistSongsTest, RenameRefusesATakenNameInWordsAndRenamesToAFreeOne)
{
    QSignalSpy notices(flow, &PlaylistsFlow::notice);
    flow->rename(QStringLiteral("road trip"), QStringLiteral("mix"));
    settle();
    // The flow knows "mix" from the list read in SetUp, so it refuses without sending a command.
    EXPECT_EQ(wire(), Lines());
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(),
              QStringLiteral("A playlist named mix exists already: choose another name"));

    // The dialog has the playlist open during the rename, and must follow it to the new name.
    dialog.begin(QStringLiteral("road trip"));
    flow->rename(QStringLiteral("road trip"), QStringLiteral("Road \"Trip\""));
    settle();
    // Quotes inside a name are escaped with a backslash: the server gets "Road \"Trip\"" and
    // stores the name with plain quotes.
    EXPECT_EQ(wire(), Lines({"rename \"road trip\" \"Road \\\"Trip\\\"\""}));
    const auto playlists = model.read(model.playlists);
    EXPECT_EQ(playlists.count("road trip"), 0u);
    EXPECT_EQ(playlists.count("Road \"Trip\""), 1u);
    EXPECT_EQ(dialog.playlist(), QStringLiteral("Road \"Trip\""));
    // The list is read again with the new name.
    EXPECT_EQ(sideWire(), Lines({"listplaylists", "listplaylist \"mix\"",
                                 "listplaylist \"Road \\\"Trip\\\"\""}));

    // Another client took the name meanwhile: the server's refusal gets the same sentence.
    model.set([](LibraryModel &m) { m.playlists["late"] = {}; });
    // The flow's list was read before "late" came up, so its own check passes and the rename
    // really reaches the server.
    flow->rename(QStringLiteral("mix"), QStringLiteral("late"));
    settle();
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.at(1).at(0).toString(),
              QStringLiteral("A playlist named late exists already: choose another name"));
    EXPECT_TRUE(session->isReady());
}

TEST_F(PlaylistSongsTest, AServerWithoutRenameLosesTheButtonForTheConnection)
{
    model.set([](LibraryModel &m) { m.refusals["rename"] = {5, "unknown command \"rename\""}; });
    // A child widget counts as visible only once its window is shown.
    dialog.show();
    ASSERT_TRUE(dialog.renameButton->isVisible());
    // "other" is a free name, so the command goes out and meets the refusal.
    flow->rename(QStringLiteral("mix"), QStringLiteral("other"));
    settle();
    EXPECT_FALSE(dialog.renameButton->isVisible());
    EXPECT_TRUE(session->isReady());
    reconnectSession();
    flow->connectionChanged();
    EXPECT_TRUE(dialog.renameButton->isVisible());
}

TEST(PlaylistsDialogArrowTest, ATapOnARowsArrowOpensItsSongsAndElsewhereItsMenu)
{
    PlaylistsDialog dialog;
    dialog.setPlaylists({{QStringLiteral("road trip"), 2}, {QStringLiteral("mix"), 1}});
    dialog.resize(240, 320);
    dialog.show();
    QSignalSpy songs(&dialog, &PlaylistsDialog::songsRequested);
    QListWidget *list = dialog.playlistList;
    // The rectangle is in the viewport's coordinates, so the clicks go to the viewport; 10 pixels
    // in from the right edge hits the arrow, the centre misses it.
    const QRect rect = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.right() - 10, rect.center().y()));
    ASSERT_EQ(songs.count(), 1);
    EXPECT_EQ(songs.at(0).at(0).toString(), QStringLiteral("mix"));
    EXPECT_FALSE(dialog.tapMenu->menu()->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(songs.count(), 1);
    EXPECT_TRUE(dialog.tapMenu->menu()->isVisible());
    dialog.tapMenu->menu()->close();
}

} // namespace

int main(int argc, char **argv)
{
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
