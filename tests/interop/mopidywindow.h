// What the interop programs that drive the window share: the window's settings pointed at the
// program's mopidy, and the program's main.
#ifndef KORVO_TESTS_INTEROP_MOPIDYWINDOW_H
#define KORVO_TESTS_INTEROP_MOPIDYWINDOW_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/qtopiaapplication.h"
#include "tests/interop/mopidypeer.h"

// Stores the server's address where the next window reads it.
inline void storeServerAddress(int port)
{
    QSettings settings;
    settings.setValue("Host/hostname", "127.0.0.1");
    settings.setValue("Host/port", port);
    settings.sync();
}

// Runs the program's tests with the application object and one mopidy for all of them.
inline int runWindowTests(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Settings in a private folder, so that no test reads or writes the user's own.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QtopiaApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Lumeth");
    QCoreApplication::setApplicationName("korvo");
    ::testing::AddGlobalTestEnvironment(new MopidyEnvironment);
    return RUN_ALL_TESTS();
}

#endif
