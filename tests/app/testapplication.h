// A test program's application object: named as korvo names itself, with private settings.
#ifndef KORVO_TESTS_TESTAPPLICATION_H
#define KORVO_TESTS_TESTAPPLICATION_H

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/qtopiaapplication.h"

// Keeps the settings in the given folder, so that no test reads or writes the user's own,
// and makes the application object; the caller owns it and keeps the folder longer.
inline QtopiaApplication *makeTestApplication(int &argc, char **argv,
                                              const QTemporaryDir &settingsDir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    auto *app = new QtopiaApplication(argc, argv);
    QCoreApplication::setOrganizationName("Lumeth");
    QCoreApplication::setApplicationName("korvo");
    return app;
}

#endif
