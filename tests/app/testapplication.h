// A test program's application object: named as korvo names itself, with private settings
// and cache.
#ifndef KORVO_TESTS_TESTAPPLICATION_H
#define KORVO_TESTS_TESTAPPLICATION_H

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/qtopiaapplication.h"

// Keeps the settings, and the cache the covers go to, in the given folder, so that no test
// reads or writes the user's own, and makes the application object; the caller owns it and
// keeps the folder longer.
inline QtopiaApplication *makeTestApplication(int &argc, char **argv,
                                              const QTemporaryDir &settingsDir)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(settingsDir.path() + "/cache"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    auto *app = new QtopiaApplication(argc, argv);
    QCoreApplication::setOrganizationName("Lumeth");
    QCoreApplication::setApplicationName("korvo");
    return app;
}

#endif
