// Keeps the desktop's pause-everything-before-sleep from pausing the server, which may be
// playing in another room.
#ifndef KORVO_MPRIS_SUSPENDGUARD_H
#define KORVO_MPRIS_SUSPENDGUARD_H

#include <QObject>
#include <functional>

class QDBusConnection;

class SuspendGuard : public QObject
{
    Q_OBJECT
public:
    // How long after logind announces the sleep a pause or stop counts as the desktop's.
    static const int windowMs = 2000;

    explicit SuspendGuard(QObject *parent = nullptr);

    // Listens for logind's sleep announcement on the bus (the system bus in the program).
    // Without the bus or without logind nothing is ever held back, and nothing is printed.
    void watch(const QDBusConnection &bus);
    // "Remote/pauseOnSuspend": true lets the desktop pause the server like any player.
    void setPauseOnSuspend(bool allowed) { pauseOnSuspend = allowed; }
    // True when a pause or stop arriving now is to be dropped.
    bool holdsBack() const;
    // The monotonic clock in milliseconds; tests set their own.
    void setClock(std::function<qint64()> clock) { now = std::move(clock); }

private slots:
    void prepareForSleep(bool sleeping);

private:
    std::function<qint64()> now;
    bool pauseOnSuspend = false;
    // When the sleep was announced, on `now`; -1 when none is near.
    qint64 announcedAt = -1;
};

#endif
