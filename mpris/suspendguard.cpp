#include "mpris/suspendguard.h"

#include <QDBusConnection>
#include <QDeadlineTimer>

SuspendGuard::SuspendGuard(QObject *parent)
    : QObject(parent), now([] { return QDeadlineTimer::current().deadline(); })
{
}

void SuspendGuard::watch(const QDBusConnection &bus)
{
    // Named by its service, so that no other program on the bus can fake the signal. A bus
    // that is not there refuses quietly.
    QDBusConnection(bus).connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
}

bool SuspendGuard::holdsBack() const
{
    if (pauseOnSuspend || announcedAt < 0)
        return false;
    const qint64 since = now() - announcedAt;
    return since >= 0 && since <= windowMs;
}

void SuspendGuard::prepareForSleep(bool sleeping)
{
    // The window also closes on waking: the monotonic clock stands still while the machine
    // sleeps, and a pause pressed just after waking is the user's own.
    announcedAt = sleeping ? now() : -1;
}
