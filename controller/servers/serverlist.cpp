// Reading and writing the saved servers.
#include "controller/servers/serverlist.h"

#include <QScopedPointer>
#include <QSettings>
#include <QVariant>
#include <cstdio>

#include "controller/session/connectionsettings.h"

// The group of the list, and the fields of one entry.
static const QString groupKey = QStringLiteral("Servers");
static const QString currentKey = QStringLiteral("Servers/current");
static const QString nameField = QStringLiteral("name");
static const QString hostField = QStringLiteral("host");
static const QString portField = QStringLiteral("port");
static const QString passwordField = QStringLiteral("password");
static const QString webPortField = QStringLiteral("webPort");
static const QString streamField = QStringLiteral("stream");
// The current server's keys.
static const QString hostKey = QString::fromLatin1(CurrentServerKeys::host);
static const QString portKey = QString::fromLatin1(CurrentServerKeys::port);
static const QString passwordKey = QString::fromLatin1(CurrentServerKeys::password);
static const QString webPortKey = QString::fromLatin1(CurrentServerKeys::coverWebPort);
static const QString streamKey = QString::fromLatin1(CurrentServerKeys::streamUrl);

static QSettings *openSettings()
{
    return new QSettings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
}

// A port as the file holds it; false when it is no number. A missing one is the default.
static bool readPort(const QSettings &settings, const QString &key, int fallback, int &port)
{
    port = fallback;
    if (!settings.contains(key))
        return true;
    bool isNumber = false;
    port = settings.value(key).toString().trimmed().toInt(&isNumber);
    return isNumber;
}

// The current server as its keys describe it, read as the rest of korvo reads them: a port
// that is no number gives 0, a cover web port that is none the default (the covers' reader
// says so on standard error).
static SavedServer currentFromKeys(const QSettings &settings)
{
    SavedServer server;
    // The address's reader says so on standard error when the host is no host name.
    const QString host = settings.value(hostKey, server.host).toString();
    if (isValidHostName(host))
        server.host = host;
    server.port = settings.value(portKey, server.port).toInt();
    server.password = settings.value(passwordKey).toString();
    int webPort = defaultCoverWebPort;
    if (readPort(settings, webPortKey, defaultCoverWebPort, webPort) && isValidWebPort(webPort))
        server.coverWebPort = webPort;
    server.streamAddress = settings.value(streamKey).toString().trimmed();
    return server;
}

// Writes a key, or leaves a missing one missing while its value is the default, so that
// saving the list adds nothing that the file did not have.
static void setKey(QSettings &settings, const QString &key, const QVariant &value,
                   const QVariant &fallback)
{
    if (settings.contains(key) || value != fallback)
        settings.setValue(key, value);
}

// Why the entry just read cannot be used, for the line on standard error; empty when it can.
static QString entryProblem(const QSettings &settings, SavedServer &server)
{
    server.host = settings.value(hostField).toString().trimmed();
    if (server.host.isEmpty())
        return QStringLiteral("no host");
    if (!isValidHostName(server.host))
        return QStringLiteral("a host that is no host name");
    if (!readPort(settings, portField, server.port, server.port))
        return QStringLiteral("a port that is no number");
    server.password = settings.value(passwordField).toString();
    int webPort = defaultCoverWebPort;
    if (!readPort(settings, webPortField, defaultCoverWebPort, webPort) || !isValidWebPort(webPort))
        return QStringLiteral("a cover web port that is no port");
    server.coverWebPort = webPort;
    server.streamAddress = settings.value(streamField).toString().trimmed();
    return QString();
}

void ServerList::load()
{
    QScopedPointer<QSettings> settings(openSettings());
    entries.clear();
    current = -1;
    const QString currentName = settings->value(currentKey).toString();
    bool dropped = false;
    const int count = settings->beginReadArray(groupKey);
    for (int i = 0; i < count; ++i) {
        settings->setArrayIndex(i);
        SavedServer server;
        server.name = settings->value(nameField).toString().trimmed();
        QString problem;
        if (server.name.isEmpty())
            problem = QStringLiteral("no name");
        else if (freeName(server.name) != server.name)
            problem = QStringLiteral("the name \"%1\" of an earlier one").arg(server.name);
        else if (server.name == currentName && current < 0)
            current = entries.size();
        else
            problem = entryProblem(*settings, server);
        if (problem.isEmpty()) {
            entries.append(server);
            continue;
        }
        dropped = true;
        fprintf(stderr, "korvo: the saved server %d in the settings has %s; it is left out\n",
                i + 1, problem.toUtf8().constData());
    }
    settings->endArray();

    // The current server's fields are its keys; without an entry of its own in the list (a
    // first start, or a list edited by hand) they are a server of their own.
    SavedServer live = currentFromKeys(*settings);
    if (current < 0) {
        live.name = freeName(live.host.isEmpty() ? QStringLiteral("127.0.0.1") : live.host);
        entries.append(live);
        current = entries.size() - 1;
        dropped = dropped || count > 0;
    } else {
        live.name = entries.at(current).name;
        entries[current] = live;
    }
    if (dropped)
        save(false);
}

int ServerList::find(const QString &host, int port) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).host.compare(host, Qt::CaseInsensitive) == 0 &&
            entries.at(i).port == port)
            return i;
    return -1;
}

QList<SavedServer> ServerList::othersThan(int index) const
{
    QList<SavedServer> others = entries;
    if (index >= 0 && index < others.size())
        others.removeAt(index);
    return others;
}

int ServerList::add(const SavedServer &server)
{
    entries.append(server);
    save(false);
    return entries.size() - 1;
}

void ServerList::replace(int index, const SavedServer &server)
{
    if (index < 0 || index >= entries.size())
        return;
    entries[index] = server;
    save(index == current);
}

bool ServerList::remove(int index)
{
    if (index < 0 || index >= entries.size() || index == current)
        return false;
    entries.removeAt(index);
    if (index < current)
        --current;
    save(false);
    return true;
}

void ServerList::setCurrent(int index)
{
    if (index < 0 || index >= entries.size() || index == current)
        return;
    // What Options and "Set MPD host" wrote into the keys since the list was read.
    {
        QScopedPointer<QSettings> settings(openSettings());
        const QString name = entries.at(current).name;
        entries[current] = currentFromKeys(*settings);
        entries[current].name = name;
    }
    current = index;
    save(true);
}

QString ServerList::freeName(const QString &name) const
{
    const auto taken = [this](const QString &candidate) {
        for (const SavedServer &server : entries)
            if (server.name.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString candidate = name;
    for (int n = 2; taken(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return candidate;
}

void ServerList::save(bool withCurrent) const
{
    QScopedPointer<QSettings> settings(openSettings());
    // The entries hold the other servers' passwords.
    restrictSettingsFile(*settings);
    settings->remove(groupKey);
    settings->beginWriteArray(groupKey, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const SavedServer &server = entries.at(i);
        settings->setArrayIndex(i);
        settings->setValue(nameField, server.name);
        // The current server's fields are in its keys.
        if (i == current)
            continue;
        settings->setValue(hostField, server.host);
        settings->setValue(portField, server.port);
        if (!server.password.isEmpty())
            settings->setValue(passwordField, server.password);
        if (server.coverWebPort != defaultCoverWebPort)
            settings->setValue(webPortField, server.coverWebPort);
        if (!server.streamAddress.isEmpty())
            settings->setValue(streamField, server.streamAddress);
    }
    settings->endArray();
    settings->setValue(currentKey, entries.at(current).name);
    if (withCurrent) {
        const SavedServer defaults;
        const SavedServer &server = entries.at(current);
        settings->setValue(hostKey, server.host);
        settings->setValue(portKey, server.port);
        setKey(*settings, passwordKey, server.password, QString());
        setKey(*settings, webPortKey, server.coverWebPort, defaults.coverWebPort);
        setKey(*settings, streamKey, server.streamAddress, QString());
    }
    settings->sync();
}
