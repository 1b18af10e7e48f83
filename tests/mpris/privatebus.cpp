/*
 * Runs a dbus-daemon as a child process and hands out connections to it, so that tests touch no
 * real session bus. start() must have succeeded before connect() is called, since it reads the
 * address the daemon prints on its standard output. Each connection gets a name of its own, and
 * the destructor uses these names to close them all before it ends the daemon.
 */
#include "tests/mpris/privatebus.h"

#include <QElapsedTimer>

#include "tests/app/eventloop.h"

PrivateBus::~PrivateBus()
{
    for (const QString &name : names)
        QDBusConnection::disconnectFromBus(name);
    // Asks the daemon to end and kills it after 5 s, then waits, since a QProcess must not be
    // destroyed while its child runs.
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(5000))
            daemon.kill();
        daemon.waitForFinished(5000);
    }
}

bool PrivateBus::start()
{
    daemon.setProgram(QStringLiteral("dbus-daemon"));
    daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // As root without the right to raise its file limit it complains, and runs all the same.
    daemon.setStandardErrorFile(QProcess::nullDevice());
    daemon.start();
    if (!daemon.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    // One chunk of output may hold only part of the address, so it reads on until a full line is
    // there.
    while (!daemon.canReadLine()) {
        if (clock.elapsed() > 5000 || !daemon.waitForReadyRead(5000))
            return false;
    }
    busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
    return !busAddress.isEmpty();
}

QDBusConnection PrivateBus::connect()
{
    // Qt returns the existing connection when a name is used twice, so the count of names so far
    // keeps them apart: korvo-test-0, korvo-test-1 and so on.
    const QString name = QStringLiteral("korvo-test-%1").arg(names.size());
    names << name;
    return QDBusConnection::connectToBus(busAddress, name);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return runUntil(condition, timeoutMs);
}
