// What the interop programs that drive the window share: the window's settings pointed at the
// program's mopidy, the fixture of a test with one window, and the program's main.
#ifndef KORVO_TESTS_INTEROP_MOPIDYWINDOW_H
#define KORVO_TESTS_INTEROP_MOPIDYWINDOW_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "controller/session/session.h"
#include "controller/window/mainwidget.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "tests/app/testapplication.h"
#include "tests/interop/mopidypeer.h"
#include "views/generalui.h"

// Stores the server's address where the next window reads it.
inline void storeServerAddress(int port)
{
    QSettings settings;
    settings.setValue("Host/hostname", "127.0.0.1");
    settings.setValue("Host/port", port);
    settings.sync();
}

// A test of one window against the program's mopidy: the server is reset and the window's
// settings point at it before each test; the window goes after it.
class MopidyWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mopidy().reset();
        storeServerAddress(mopidy().port());
    }

    void TearDown() override
    {
        widget.reset();
        QCoreApplication::processEvents();
    }

    // Queues songs of the library by their place in libraryUris().
    static void queueSongs(size_t first, size_t count)
    {
        for (size_t i = first; i < first + count; i++)
            ASSERT_TRUE(mopidy().ask("add " + MopidyPeer::quote(mopidy().libraryUris().at(i))).ok);
    }

    // Builds the window; its scheduled attempt runs once the event loop does.
    void createWidget()
    {
        widget.reset(new MainWidget);
        panel = widget->findChild<GeneralUI *>();
        ASSERT_NE(panel, nullptr);
    }

    bool isConnected() const { return panel->prevButton->isEnabled(); }

    // Runs the event loop until the window's session has nothing under way: the slots only
    // queue their exchanges, and this is where a test waits for them.
    void settle(int timeoutMs = 60000)
    {
        Session *session = widget->session();
        if (!runUntil([session] { return session->isIdle(); }, timeoutMs))
            ADD_FAILURE() << "the session did not come to rest";
    }

    // Builds the window and lets its scheduled connection attempt and first update run.
    void connectWindow()
    {
        createWidget();
        ASSERT_TRUE(runUntil([&] { return isConnected(); }))
            << panel->infoLabel->text().toStdString();
        settle();
    }

    std::unique_ptr<MainWidget> widget;
    GeneralUI *panel = nullptr;
};

// Runs the program's tests with the application object and one mopidy for all of them.
inline int runWindowTests(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Settings in a private folder, so that no test reads or writes the user's own.
    QTemporaryDir settingsDir;
    std::unique_ptr<QtopiaApplication> app(makeTestApplication(argc, argv, settingsDir));
    ::testing::AddGlobalTestEnvironment(new MopidyEnvironment);
    return RUN_ALL_TESTS();
}

#endif
