// A session bus of the test's own: a dbus-daemon that lives as long as the object.
#ifndef KORVO_TESTS_MPRIS_PRIVATEBUS_H
#define KORVO_TESTS_MPRIS_PRIVATEBUS_H

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <functional>

class PrivateBus
{
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;
    // Closes the connections and stops the daemon.
    ~PrivateBus();

    // Starts the daemon and waits (bounded) for its address; false when it would not start.
    bool start();
    QString address() const { return busAddress; }
    // A new connection of its own; closed with the bus.
    QDBusConnection connect();

private:
    QProcess daemon;
    QString busAddress;
    QStringList names;
};

// Runs the event loop until the condition holds or the time is up; true when it held.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

#endif
