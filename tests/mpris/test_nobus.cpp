// korvo without a session bus, or with its name taken: the program runs on and prints
// nothing about it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/mpris/privatebus.h"

namespace
{

struct ProbeRun {
    // Stays -1 when the program hangs or crashes, which neither expected code, 0 or 1, can be
    // mistaken for.
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the program named by the MPRIS_PROBE variable in the given environment and collects all it
// prints. A separate process is needed because the bus addresses are read from the environment and
// the output has to be seen whole.
ProbeRun probe(const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(qgetenv("MPRIS_PROBE")), {});
    ProbeRun run;
    // A program that hangs is killed and waited for, so that no child outlives the test.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Removing the two addresses is not enough: a D-Bus library can also find a session bus through
// the runtime directory, or start one by way of the display. All of these go, so that the
// machine's own buses stay out of the test.
QProcessEnvironment withoutBuses()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS",
                             "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

TEST(NoBusTest, NoAddressAtAllIsQuiet)
{
    // Without the variable there is no program to start, and the failure should say so plainly.
    ASSERT_FALSE(qgetenv("MPRIS_PROBE").isEmpty());
    const ProbeRun run = probe(withoutBuses());
    EXPECT_EQ(run.exitCode, 1) << "not published";
    EXPECT_EQ(run.out.toStdString(), "");
    EXPECT_EQ(run.err.toStdString(), "");
}

TEST(NoBusTest, AnAddressWithoutADaemonIsQuiet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment environment = withoutBuses();
    // The directory exists but holds no socket, so connecting fails at once where the test above
    // has no address to try.
    const QString nowhere = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("bus"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), nowhere);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), nowhere);
    const ProbeRun run = probe(environment);
    EXPECT_EQ(run.exitCode, 1) << "not published";
    EXPECT_EQ(run.out.toStdString(), "");
    EXPECT_EQ(run.err.toStdString(), "");
}

TEST(NoBusTest, ATakenNameAndNoLogindAreQuiet)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.start());
    // Holds the plain name for as long as the program runs, which forces it to fall back to its
    // instance name. That still counts as published, hence exit code 0.
    QDBusConnection first = bus.connect();
    ASSERT_TRUE(first.registerService(QStringLiteral("org.mpris.MediaPlayer2.korvo")));
    QProcessEnvironment environment = withoutBuses();
    // The private bus stands in for both: it has no logind.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    const ProbeRun run = probe(environment);
    EXPECT_EQ(run.exitCode, 0) << "published under the instance name";
    EXPECT_EQ(run.out.toStdString(), "");
    EXPECT_EQ(run.err.toStdString(), "");
}

} // namespace
