/*
 * Takes and gives up a logind sleep lock, which lasts as long as its file descriptor stays open.
 * hold() asks over the system bus without waiting for the answer, and the handler keeps the
 * descriptor only if the lock is still wanted then. The last call decides through wanted, while
 * asking stops a second request from going out.
 */
#include "controller/listen/sleepinhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

static const char login1Service[] = "org.freedesktop.login1";

SleepInhibitor::SleepInhibitor(QObject *parent) : QObject(parent) {}

SleepInhibitor::~SleepInhibitor()
{
    wanted = false;
    lock = QDBusUnixFileDescriptor();
}

void SleepInhibitor::hold()
{
    wanted = true;
    // A hold() that follows a release() during the call sends nothing new: wanted is true again,
    // so the pending answer is kept.
    if (lock.isValid() || asking)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        login1Service, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QCoreApplication::applicationName()
         << tr("Playing the server's stream") << QStringLiteral("block");
    asking = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Cleared before the error check, so that after a refusal the next hold() can ask again.
        asking = false;
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        // Without logind, or refused: play without the lock.
        if (reply.isError())
            return;
        if (!wanted)
            return; // the descriptor closes with the reply
        lock = reply.value();
        if (lock.isValid())
            emit heldChanged(true);
    });
}

void SleepInhibitor::release()
{
    wanted = false;
    if (!lock.isValid())
        return;
    // Closing the last copy of the descriptor ends the lock.
    lock = QDBusUnixFileDescriptor();
    emit heldChanged(false);
}
