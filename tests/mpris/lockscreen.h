// A client of the media player as a lock screen is one: it calls, reads the properties and
// records the signals.
#ifndef KORVO_TESTS_MPRIS_LOCKSCREEN_H
#define KORVO_TESTS_MPRIS_LOCKSCREEN_H

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

extern const QString rootInterface;
extern const QString playerInterface;

class LockScreen : public QObject
{
    Q_OBJECT
public:
    struct Change {
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };

    // Watches the player published under `service` on the connection.
    LockScreen(const QDBusConnection &connection, const QString &service);

    // A method call on the player's object; waits (bounded) for the reply.
    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &arguments = {});
    // The interface's properties as GetAll gives them, nested values unpacked.
    QVariantMap properties(const QString &interface);
    QVariant property(const QString &interface, const QString &name);
    QDBusMessage setProperty(const QString &interface, const QString &name, const QVariant &value);
    // A round trip to the player: every signal it sent before has been recorded after it.
    void sync();
    // Sends a signal from this client's connection.
    void send(const QString &path, const QString &interface, const QString &name,
              const QVariantList &arguments);

    QDBusConnection connection;
    QString service;
    std::vector<Change> changes;
    std::vector<qlonglong> seeks;

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated);
    void seeked(qlonglong position);
};

// A value read from the bus with every QDBusVariant and nested map or list unpacked.
QVariant plain(const QVariant &value);

#endif
