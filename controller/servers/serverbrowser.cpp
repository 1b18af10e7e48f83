// Browsing and resolving _mpd._tcp through Avahi's D-Bus interface.
#include "controller/servers/serverbrowser.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

static const char avahiService[] = "org.freedesktop.Avahi";
static const char serverInterface[] = "org.freedesktop.Avahi.Server";
static const char browserInterface[] = "org.freedesktop.Avahi.ServiceBrowser";
static const char serviceType[] = "_mpd._tcp";
// Avahi's "any interface" and "any protocol", and its unspecified protocol for the address.
static const int anyInterface = -1;
static const int anyProtocol = -1;
// A resolve that the network does not answer ends after this long.
static const int resolveTimeoutMs = 5000;

ServerBrowser::ServerBrowser(QObject *parent) : QObject(parent) {}

QDBusConnection ServerBrowser::bus()
{
    return QDBusConnection::systemBus();
}

void ServerBrowser::start()
{
    if (started)
        return;
    started = true;
    QDBusConnection system = bus();
    if (!system.isConnected())
        return;
    // Heard before the browser exists, so that no announcement is missed; messages of other
    // browsers are told apart by their path.
    system.connect(QString::fromLatin1(avahiService), QString(),
                   QString::fromLatin1(browserInterface), QStringLiteral("ItemNew"), this,
                   SLOT(itemNew(QDBusMessage)));
    system.connect(QString::fromLatin1(avahiService), QString(),
                   QString::fromLatin1(browserInterface), QStringLiteral("ItemRemove"), this,
                   SLOT(itemRemove(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(avahiService), QStringLiteral("/"),
        QString::fromLatin1(serverInterface), QStringLiteral("ServiceBrowserNew"));
    call << anyInterface << anyProtocol << QString::fromLatin1(serviceType) << QString()
         << static_cast<uint>(0);
    auto *watcher = new QDBusPendingCallWatcher(system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ServerBrowser::browserMade);
}

void ServerBrowser::browserMade(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    QDBusPendingReply<QDBusObjectPath> reply = *call;
    // No daemon on the bus: nothing is found, and the list says so.
    if (reply.isError())
        return;
    browserPath = reply.value().path();
    const QList<QDBusMessage> before = early;
    early.clear();
    for (const QDBusMessage &message : before) {
        if (message.member() == QLatin1String("ItemNew"))
            itemNew(message);
        else
            itemRemove(message);
    }
}

bool ServerBrowser::fromOurBrowser(const QDBusMessage &message)
{
    if (browserPath.isEmpty()) {
        early.append(message);
        return false;
    }
    return message.path() == browserPath;
}

QString ServerBrowser::serviceKey(const QString &name, const QString &type, const QString &domain)
{
    return name + QLatin1Char('\n') + type + QLatin1Char('\n') + domain;
}

// ItemNew and ItemRemove carry the interface, the protocol, the name, the type, the domain
// and the flags.
void ServerBrowser::itemNew(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (!fromOurBrowser(message) || args.size() < 5)
        return;
    const int interface = args.at(0).toInt();
    const int protocol = args.at(1).toInt();
    const QString name = args.at(2).toString();
    const QString key = serviceKey(name, args.at(3).toString(), args.at(4).toString());
    auto existing = services.find(key);
    if (existing == services.end()) {
        Service service;
        service.name = name;
        service.type = args.at(3).toString();
        service.domain = args.at(4).toString();
        existing = services.insert(key, service);
        order.append(key);
    }
    existing->announcements.insert(qMakePair(interface, protocol));
    if (existing->server.host.isEmpty() && !existing->resolving)
        resolve(key, interface, protocol);
}

void ServerBrowser::itemRemove(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (!fromOurBrowser(message) || args.size() < 5)
        return;
    const QString key =
        serviceKey(args.at(2).toString(), args.at(3).toString(), args.at(4).toString());
    auto existing = services.find(key);
    if (existing == services.end())
        return;
    existing->announcements.remove(qMakePair(args.at(0).toInt(), args.at(1).toInt()));
    if (!existing->announcements.isEmpty())
        return;
    const bool wasShown = !existing->server.host.isEmpty();
    services.erase(existing);
    order.removeAll(key);
    if (wasShown)
        emit changed();
}

void ServerBrowser::resolve(const QString &key, int interface, int protocol)
{
    Service &service = services[key];
    service.resolving = true;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(avahiService), QStringLiteral("/"),
        QString::fromLatin1(serverInterface), QStringLiteral("ResolveService"));
    call << interface << protocol << service.name << service.type << service.domain << anyProtocol
         << static_cast<uint>(0);
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call, resolveTimeoutMs), this);
    watcher->setProperty("serviceKey", key);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ServerBrowser::resolved);
}

// The answer: interface, protocol, name, type, domain, host, address protocol, address,
// port, text records and flags.
void ServerBrowser::resolved(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QString key = call->property("serviceKey").toString();
    auto service = services.find(key);
    // Withdrawn while it was being resolved.
    if (service == services.end())
        return;
    service->resolving = false;
    const QDBusMessage reply = call->reply();
    const QList<QVariant> args = reply.arguments();
    // Unresolved, it stays out of the list; its next announcement tries again.
    if (reply.type() != QDBusMessage::ReplyMessage || args.size() < 9)
        return;
    const int port = args.at(8).toInt();
    const QString host = args.at(5).toString();
    if (host.isEmpty() || port < 1 || port > 65535)
        return;
    service->server = {service->name, host, port};
    emit changed();
}

QList<FoundServer> ServerBrowser::found() const
{
    QList<FoundServer> servers;
    for (const QString &key : order) {
        const Service &service = services[key];
        if (!service.server.host.isEmpty())
            servers.append(service.server);
    }
    return servers;
}
