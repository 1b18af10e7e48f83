// Following mopidy's change notices: the side connection waits in idle, which mopidy closes
// on any other command, the main one stays quiet while nothing changes, and another client's
// changes show after their notices.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "controller/state/changefollower.h"
#include "tests/app/lineproxy.h"
#include "tests/interop/mopidywindow.h"

namespace
{

const QByteArray waitLine = "idle player mixer options playlist output";

class MopidyFollow : public MopidyWindowTest
{
protected:
    void SetUp() override
    {
        MopidyWindowTest::SetUp();
        proxy.reset(new LineProxy(mopidy().port()));
        storeServerAddress(proxy->port());
        QSettings settings;
        settings.setValue("Connection/followChanges", true);
        settings.sync();
    }
    void TearDown() override
    {
        MopidyWindowTest::TearDown();
        QSettings settings;
        settings.remove("Connection/followChanges");
        settings.sync();
        proxy.reset();
    }

    static void runFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QList<QByteArray> mainLines() const { return proxy->linesOf(0); }
    QList<QByteArray> sideLines() const { return proxy->linesOf(1); }
    bool waiting() const { return !sideLines().isEmpty() && sideLines().last() == waitLine; }

    std::unique_ptr<LineProxy> proxy;
};

TEST_F(MopidyFollow, QuietServerCostsTheMainConnectionNothingAndChangesShow)
{
    queueSongs(0, 3);
    ASSERT_TRUE(mopidy().ask("play \"0\"").ok);
    ASSERT_TRUE(mopidy().ask("pause \"1\"").ok);
    connectWindow();
    ASSERT_TRUE(runUntil([&] { return waiting(); }, 10000));
    ASSERT_TRUE(runUntil([&] { return panel->playlistView->count() == 3; }, 10000));
    // Mopidy may still be announcing the set-up's own changes (the queue, the pause); the
    // quiet is measured once a whole second has passed without a tick.
    for (int settle = 0; settle < 10; settle++) {
        proxy->clear();
        runFor(1000);
        if (mainLines().isEmpty())
            break;
    }
    proxy->clear();
    runFor(3000);
    EXPECT_TRUE(mainLines().isEmpty()) << mainLines().join(' ').toStdString();

    // Another client's next, volume and queue change each show after their notice.
    const QString before = panel->infoLabel->text();
    ASSERT_TRUE(mopidy().ask("next").ok);
    EXPECT_TRUE(runUntil([&] { return panel->infoLabel->text() != before; }, 5000));
    ASSERT_TRUE(mopidy().ask("setvol \"30\"").ok);
    EXPECT_TRUE(runUntil([&] { return mainLines().count("status") >= 2; }, 5000));
    queueSongs(3, 1);
    EXPECT_TRUE(runUntil([&] { return panel->playlistView->count() == 4; }, 5000));

    // The side connection survived every wait: mopidy would have closed it for a command
    // sent while it waited.
    EXPECT_TRUE(runUntil([&] { return waiting(); }, 5000));
    EXPECT_EQ(proxy->connectionCount(), 2);
    EXPECT_TRUE(isConnected());
    for (const QByteArray &line : mainLines())
        EXPECT_TRUE(line == "status" || line == "currentsong" || line == "playlistinfo \"-1\"")
            << line.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowTests(argc, argv);
}
