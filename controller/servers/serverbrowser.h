// The MPD servers that announce themselves on the network (_mpd._tcp), found through the
// Avahi daemon on the system bus: browsed, each resolved to its host name and port, and
// forgotten when it withdraws.
#ifndef KORVO_CONTROLLER_SERVERBROWSER_H
#define KORVO_CONTROLLER_SERVERBROWSER_H

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <QDBusMessage>
class QDBusPendingCallWatcher;

// One server as the network announces it.
struct FoundServer {
    // The service's name, as a person reads it ("Living room").
    QString name;
    // The host name Avahi resolved it to ("livingroom.local"), which outlives an address.
    QString host;
    int port = 0;
};

class ServerBrowser : public QObject
{
    Q_OBJECT
public:
    explicit ServerBrowser(QObject *parent = nullptr);

    // Begins browsing on the system bus; nothing happens when it browses already. Without
    // a system bus, or without Avahi on it, the list stays empty.
    void start();
    bool isBrowsing() const { return !browserPath.isEmpty(); }
    // The servers found and resolved so far, one for each service however many interfaces
    // and protocols announce it, in the order they were found.
    QList<FoundServer> found() const;

signals:
    void changed();

private slots:
    void browserMade(QDBusPendingCallWatcher *call);
    void itemNew(const QDBusMessage &message);
    void itemRemove(const QDBusMessage &message);
    void resolved(QDBusPendingCallWatcher *call);

private:
    // A service is its name, type and domain; the announcements of it are its interface and
    // protocol pairs.
    struct Service {
        QString name;
        QString type;
        QString domain;
        QSet<QPair<int, int>> announcements;
        bool resolving = false;
        FoundServer server;
    };
    static QString serviceKey(const QString &name, const QString &type, const QString &domain);
    bool fromOurBrowser(const QDBusMessage &message);
    void resolve(const QString &key, int interface, int protocol);

    // The system bus, reached only once browsing begins.
    static QDBusConnection bus();
    bool started = false;
    QString browserPath;
    // Signals that came before the browser's path was known: the daemon may announce the
    // first services before the call that made the browser has returned.
    QList<QDBusMessage> early;
    QMap<QString, Service> services;
    QStringList order;
};

#endif
