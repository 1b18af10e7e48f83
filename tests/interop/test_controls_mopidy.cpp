// The window's own controls against a real MPD-protocol server (mopidy): the volume keys,
// seeking on the progress bar, the entry menu and the options dialog, each read back from
// the server's status or playlist.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controller/window/mainwidget.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"
#include "protocol/reader.h"
#include "tests/app/eventloop.h"
#include "tests/app/optionsprobe.h"
#include "tests/interop/mopidypeer.h"
#include "tests/interop/mopidywindow.h"
#include "views/generalui.h"
#include "views/noticebar.h"
#include "views/optionsdialog.h"
#include "views/playlistmenu.h"

namespace
{

class MopidyControls : public MopidyWindowTest
{
protected:
    // Queues the first songs of the library, builds the window and lets it connect and list
    // them; the window is shown at a phone's size, so that taps land where a finger would.
    void connectWindow(size_t songs)
    {
        queueSongs(0, songs);
        createWidget();
        widget->resize(480, 800);
        widget->show();
        ASSERT_TRUE(runUntil([&] { return isConnected(); }));
        settle();
        tick();
        ASSERT_EQ(panel->playlistView->count(), (int)songs);
    }

    void tick()
    {
        widget->updateStatus();
        settle();
        ASSERT_TRUE(isConnected()) << "the window disconnected during the tick";
    }

    int status(const char *key) { return mopidy().ask("status").number(key); }

    std::vector<std::string> queue() { return mopidy().ask("playlistinfo").values("file"); }

    const std::string &uri(size_t i) { return mopidy().libraryUris().at(i); }

    std::string noticeText() const
    {
        return widget->findChild<NoticeBar *>()->text().toStdString();
    }

    // Right-clicks the entry and chooses from its menu.
    void chooseForEntry(int row, const QString &entry)
    {
        QListWidget *list = panel->playlistView;
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        QMenu *menu = list->findChild<PlaylistMenu *>()->menu();
        ASSERT_TRUE(menu->isVisible());
        for (QAction *action : menu->actions())
            if (action->text() == entry) {
                action->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }
};

TEST_F(MopidyControls, VolumeKeysStepTheServersVolume)
{
    connectWindow(1);
    panel->playlistView->setFocus();
    QTest::keyClick(panel->playlistView, Qt::Key_VolumeUp);
    settle();
    EXPECT_EQ(status("volume"), 55);
    QTest::keyClick(panel->playlistView, Qt::Key_Minus);
    QTest::keyClick(panel->playlistView, Qt::Key_Minus);
    settle();
    EXPECT_EQ(status("volume"), 45);
    EXPECT_TRUE(isConnected());
}

TEST_F(MopidyControls, TapOnTheBarSeeksTheCurrentSong)
{
    connectWindow(2);
    ASSERT_TRUE(mopidy().ask("play \"1\"").ok);
    ASSERT_TRUE(mopidy().settle("play", 1, 1.0));
    tick();
    // Three quarters into the 20-second song.
    QTest::mouseClick(panel->progress, Qt::LeftButton, Qt::NoModifier,
                      QPoint(panel->progress->width() * 3 / 4, panel->progress->height() / 2));
    settle();
    EXPECT_TRUE(isConnected());
    PeerAnswer last;
    ASSERT_TRUE(mopidy().settle("play", 1, 15.0, &last)) << last.value("time");
    const int elapsed = atoi(mopidy().ask("status").value("time").c_str());
    EXPECT_GE(elapsed, 15);
    EXPECT_LE(elapsed, 18);
    tick();
    EXPECT_GE(panel->progress->value(), 15 * 512 / 20);
}

TEST_F(MopidyControls, EntryMenuRemovesAndMovesEntries)
{
    connectWindow(4);
    chooseForEntry(1, "Remove from playlist");
    EXPECT_EQ(queue(), (std::vector<std::string>{uri(0), uri(2), uri(3)}));
    tick();
    ASSERT_EQ(panel->playlistView->count(), 3);

    chooseForEntry(2, "Move to top");
    EXPECT_EQ(queue(), (std::vector<std::string>{uri(3), uri(0), uri(2)}));
    EXPECT_TRUE(isConnected());
}

TEST_F(MopidyControls, RefusedRemovalShowsTheServersWordsAndKeepsTheConnection)
{
    connectWindow(3);
    // Another client shortens the playlist before the view has followed.
    ASSERT_TRUE(mopidy().ask("delete \"2\"").ok);
    chooseForEntry(2, "Remove from playlist");
    EXPECT_TRUE(isConnected());
    // The menu's Remove names the song by its id, which is gone by now.
    const PeerAnswer refusal = mopidy().ask("deleteid \"999999\"");
    MpdItem ack = {};
    mpdReadAck(refusal.ack.c_str(), refusal.ack.size(), &ack);
    const std::string words(ack.ackMessage, ack.ackMessageLength);
    EXPECT_EQ(noticeText(), "127.0.0.1:" + std::to_string(mopidy().port()) + " refused: " + words);
    // The exchange is in step: the next tick reads the shortened playlist.
    tick();
    EXPECT_EQ(panel->playlistView->count(), 2);
}

TEST_F(MopidyControls, OptionsSetVolumeRepeatRandomAndOutputs)
{
    connectWindow(1);
    std::vector<std::string> outputs;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        EXPECT_TRUE(dialog->volumeShown());
        EXPECT_EQ(dialog->findChild<QSlider *>()->value(), 50);
        dialog->findChild<QSlider *>()->setValue(40);
        settle();
        EXPECT_EQ(status("volume"), 40);

        tap(switchNamed(dialog, "Repeat"));
        tap(switchNamed(dialog, "Random"));
        settle();
        EXPECT_EQ(status("repeat"), 1);
        EXPECT_EQ(status("random"), 1);
        tap(switchNamed(dialog, "Random"));
        settle();
        EXPECT_EQ(status("random"), 0);

        // mopidy offers one output, its mute switch.
        for (QCheckBox *each : dialog->findChildren<QCheckBox *>())
            outputs.push_back(each->text().toStdString());
        const std::string name = mopidy().ask("outputs").value("outputname");
        QCheckBox *output = switchNamed(dialog, QString::fromStdString(name));
        ASSERT_NE(output, nullptr);
        const bool before = output->isChecked();
        EXPECT_EQ(mopidy().ask("outputs").number("outputenabled"), before ? 1 : 0);
        tap(output);
        settle();
        EXPECT_EQ(mopidy().ask("outputs").number("outputenabled"), before ? 0 : 1);
        tap(output);
        settle();
        EXPECT_EQ(mopidy().ask("outputs").number("outputenabled"), before ? 1 : 0);

        // A tick shows what the server holds now.
        tick();
        EXPECT_TRUE(switchNamed(dialog, "Repeat")->isChecked());
        EXPECT_FALSE(switchNamed(dialog, "Random")->isChecked());
        EXPECT_EQ(dialog->findChild<QSlider *>()->value(), 40);
    }));
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), "");
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowTests(argc, argv);
}
