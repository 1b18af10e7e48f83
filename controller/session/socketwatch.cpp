/*
 * Relays a socket's readiness as Qt signals through two notifiers, both set or both null, and
 * polls directly for one-off checks.
 */
#include "controller/session/socketwatch.h"

#include <QSocketNotifier>
#include <poll.h>

void SocketWatch::watch(int fd)
{
    drop();
    // A new notifier starts enabled, so both directions signal until want() narrows them.
    readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &SocketWatch::readable);
    connect(writeNotifier, &QSocketNotifier::activated, this, &SocketWatch::writable);
}

void SocketWatch::want(bool reading, bool writing)
{
    if (readNotifier == nullptr)
        return;
    readNotifier->setEnabled(reading);
    writeNotifier->setEnabled(writing);
}

void SocketWatch::drop()
{
    for (QSocketNotifier *notifier : {readNotifier, writeNotifier}) {
        if (notifier != nullptr) {
            // Until deleteLater() takes effect the notifier lives on, and enabled it could still
            // signal for the old descriptor.
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    readNotifier = nullptr;
    writeNotifier = nullptr;
}

bool SocketWatch::ready(int fd, bool forWriting)
{
    if (fd < 0)
        return false;
    pollfd wait = {fd, (short)(forWriting ? POLLOUT : POLLIN), 0};
    // The mask leaves out a bare POLLHUP or POLLERR, which poll() reports unasked.
    return poll(&wait, 1, 0) > 0 && (wait.revents & (forWriting ? POLLOUT : POLLIN)) != 0;
}
