// Reading and writing korvo's settings keys, and keeping their file private.
#include "controller/session/connectionsettings.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *const hostKey = CurrentServerKeys::host;
static const char *const portKey = CurrentServerKeys::port;
static const char reconnectKey[] = "Connection/reconnect";
static const char timeoutKey[] = "Connection/timeout";
static const char *const passwordKey = CurrentServerKeys::password;
static const char *const coverWebPortKey = CurrentServerKeys::coverWebPort;
static const char *const streamUrlKey = CurrentServerKeys::streamUrl;
static const char listeningKey[] = "Stream/listen";
static const char streamVolumeKey[] = "Stream/volume";
static const char pauseOnSuspendKey[] = "Remote/pauseOnSuspend";
static const char playlistDetailsKey[] = "Playlist/details";
static const char followChangesKey[] = "Connection/followChanges";
static const char lyricsWebUrlKey[] = "Lyrics/webUrl";

static const double minimumTimeout = 0.1;

bool isValidTimeout(double seconds)
{
    // Written so that a NaN, which compares false with everything, is refused.
    return seconds >= minimumTimeout && seconds <= longestTimeout;
}

// The time-out stored in the settings; the default for a value that is not a valid one.
static double readTimeout(const QSettings &settings)
{
    const ConnectionSettings defaults;
    if (!settings.contains(timeoutKey))
        return defaults.timeout;
    const QString text = settings.value(timeoutKey).toString();
    bool isNumber = false;
    const double seconds = text.toDouble(&isNumber);
    if (isNumber && isValidTimeout(seconds))
        return seconds;
    fprintf(stderr,
            "korvo: the setting %s=\"%s\" is not a number of seconds from 0.1 to 60; "
            "using %.1f\n",
            timeoutKey, text.toUtf8().constData(), defaults.timeout);
    return defaults.timeout;
}

// A switch stored in the settings: what Qt writes ("true", "false") or a hand-edited 1 or 0,
// in any case. Anything else would read as true through QVariant, so it gives the default,
// with a line on standard error that says so.
static bool readSwitch(const QSettings &settings, const char *key, bool fallback)
{
    if (!settings.contains(key))
        return fallback;
    const QString text = settings.value(key).toString();
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    fprintf(stderr, "korvo: the setting %s=\"%s\" is neither true nor false; using %s\n", key,
            text.toUtf8().constData(), fallback ? "true" : "false");
    return fallback;
}

bool isValidHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > longestHostName)
        return false;
    for (const QChar c : host)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

ServerAddress readServerAddress()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    ServerAddress address;
    const QString host = settings.value(hostKey, address.host).toString();
    // Not echoed: it may be megabytes long, or hold the line feeds that make it invalid.
    if (isValidHostName(host))
        address.host = host;
    else
        fprintf(stderr,
                "korvo: the setting %s is not a host name of 1 to %d characters without "
                "control characters; using %s\n",
                hostKey, longestHostName, address.host.toUtf8().constData());
    address.port = settings.value(portKey, address.port).toInt();
    return address;
}

void writeServerAddress(const ServerAddress &address)
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    // The same file may hold the server's password.
    restrictSettingsFile(settings);
    settings.setValue(hostKey, address.host);
    settings.setValue(portKey, address.port);
}

ConnectionSettings readConnectionSettings()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    ConnectionSettings connectionSettings;
    connectionSettings.reconnect = readSwitch(settings, reconnectKey, connectionSettings.reconnect);
    connectionSettings.timeout = readTimeout(settings);
    connectionSettings.password = settings.value(passwordKey, QString()).toString();
    // A file edited by hand may hold a password and still be readable by others.
    if (!connectionSettings.password.isEmpty())
        restrictSettingsFile(settings);
    return connectionSettings;
}

void writeConnectionSettings(const ConnectionSettings &connectionSettings)
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    restrictSettingsFile(settings);
    settings.setValue(reconnectKey, connectionSettings.reconnect);
    settings.setValue(timeoutKey, connectionSettings.timeout);
    settings.setValue(passwordKey, connectionSettings.password);
    settings.sync();
}

bool isValidWebPort(int port)
{
    return port >= 0 && port <= 65535;
}

int readCoverWebPort()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    if (!settings.contains(coverWebPortKey))
        return defaultCoverWebPort;
    const QString text = settings.value(coverWebPortKey).toString();
    bool isNumber = false;
    const int port = text.trimmed().toInt(&isNumber);
    if (isNumber && isValidWebPort(port))
        return port;
    fprintf(stderr, "korvo: the setting %s=\"%s\" is not a port from 0 to 65535; using %d\n",
            coverWebPortKey, text.toUtf8().constData(), defaultCoverWebPort);
    return defaultCoverWebPort;
}

// One key of korvo's settings, written into a file kept private first: the same file may
// hold the server's password.
static void writeSetting(const char *key, const QVariant &value)
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    restrictSettingsFile(settings);
    settings.setValue(key, value);
    settings.sync();
}

void writeCoverWebPort(int port)
{
    writeSetting(coverWebPortKey, port);
}

bool readPauseOnSuspend()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    return readSwitch(settings, pauseOnSuspendKey, false);
}

void writePauseOnSuspend(bool allowed)
{
    writeSetting(pauseOnSuspendKey, allowed);
}

QString readStreamUrl()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    return settings.value(streamUrlKey).toString().trimmed();
}

void writeStreamUrl(const QString &url)
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    restrictSettingsFile(settings);
    settings.setValue(streamUrlKey, url.trimmed());
    settings.sync();
}

bool readListening()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    return readSwitch(settings, listeningKey, false);
}

void writeListening(bool on)
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    restrictSettingsFile(settings);
    settings.setValue(listeningKey, on);
    settings.sync();
}

int readStreamVolume()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    bool isNumber = false;
    const int percent = settings.value(streamVolumeKey, 100).toInt(&isNumber);
    return isNumber ? qBound(0, percent, 100) : 100;
}

void writeStreamVolume(int percent)
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    restrictSettingsFile(settings);
    settings.setValue(streamVolumeKey, qBound(0, percent, 100));
    settings.sync();
}

bool readPlaylistDetails()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    return readSwitch(settings, playlistDetailsKey, false);
}

void writePlaylistDetails(bool on)
{
    writeSetting(playlistDetailsKey, on);
}

bool readFollowChanges()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    return readSwitch(settings, followChangesKey, false);
}

void writeFollowChanges(bool on)
{
    writeSetting(followChangesKey, on);
}

QString readLyricsWebUrl()
{
    QSettings settings(QStringLiteral("Lumeth"), QStringLiteral("korvo"));
    return settings.value(lyricsWebUrlKey, QString()).toString().trimmed();
}

void writeLyricsWebUrl(const QString &url)
{
    writeSetting(lyricsWebUrlKey, url.trimmed());
}

void restrictSettingsFile(const QSettings &settings)
{
    const QString fileName = settings.fileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray path = QFile::encodeName(fileName);
    // Created with the mode it must have, so that it is never readable by others even for
    // a moment; an existing file is changed to it.
    const int fd = open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        perror("korvo: cannot protect the settings file");
        return;
    }
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        perror("korvo: cannot protect the settings file");
    close(fd);
}
