/*
 * Plays the part of a desktop shell towards the media player: method calls and property reads go
 * out through call(), and the player's signals are collected in changes and seeks. Since client
 * and player may share one thread, call() never blocks but runs the event loop until the reply is
 * in. The property methods are built on it and pass what they read through plain(), as does the
 * slot for changed properties, so announced and read values can be compared directly. A test that
 * expects signals calls sync() before it looks at the recorded lists.
 */
#include "tests/mpris/lockscreen.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include "tests/mpris/privatebus.h"

// A const at namespace scope is private to its source file by default. The extern declarations in
// the header, included above, are what make these two visible to the tests.
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

namespace
{

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// Works from the outside in: a variant is opened and its content handled again, a map is read and
// each of its values handled in turn. Other values, including containers with signatures not
// listed here, are returned unchanged.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    const QString signature = argument.currentSignature();
    if (signature == QLatin1String("a{sv}")) {
        QVariantMap map;
        argument >> map;
        // The values of an a{sv} map arrive wrapped as QDBusVariant. Metadata, for one, is a map
        // inside such a map, so one level would not be enough.
        for (QVariant &entry : map)
            entry = plain(entry);
        return map;
    }
    if (signature == QLatin1String("as")) {
        QStringList list;
        argument >> list;
        return list;
    }
    return value;
}

LockScreen::LockScreen(const QDBusConnection &connection, const QString &service)
    : connection(connection), service(service)
{
    // The SLOT text must match the slot's parameter types, since Qt picks the slot by them at run
    // time. The qualified name is needed because the parameter hides the member.
    this->connection.connect(service, objectPath, propertiesInterface,
                             QStringLiteral("PropertiesChanged"), this,
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    this->connection.connect(service, objectPath, playerInterface, QStringLiteral("Seeked"), this,
                             SLOT(seeked(qlonglong)));
}

QDBusMessage LockScreen::call(const QString &interface, const QString &method,
                              const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, interface, method);
    message.setArguments(arguments);
    // Asynchronous, since the player answers from this thread's event loop; the watcher's
    // signal comes after every signal that arrived before the reply.
    QDBusPendingCallWatcher watcher(connection.asyncCall(message, 5000));
    bool finished = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { finished = true; });
    // When the wait ends without a reply the caller gets an error message and not an empty one, so
    // a check for ReplyMessage fails as it should.
    if (!waitFor([&] { return finished; }))
        return QDBusMessage::createError(QStringLiteral("org.korvo.Test.NoReply"), method);
    return watcher.reply();
}

QVariantMap LockScreen::properties(const QString &interface)
{
    // An error gives an empty map, so a test that relies on something being absent has to check
    // that something else is there.
    const QDBusMessage reply = call(propertiesInterface, QStringLiteral("GetAll"), {interface});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().at(0)).toMap();
}

// On an error the result is an invalid QVariant, which converts to 0 or an empty text.
QVariant LockScreen::property(const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().at(0));
}

QDBusMessage LockScreen::setProperty(const QString &interface, const QString &name,
                                     const QVariant &value)
{
    // Set takes its value as a D-Bus variant. Without the QDBusVariant wrapper the bare type would
    // be sent and the call would not match the method.
    return call(propertiesInterface, QStringLiteral("Set"),
                {interface, name, QVariant::fromValue(QDBusVariant(value))});
}

void LockScreen::sync()
{
    // The value read is of no interest. The bus keeps the order of messages between two
    // connections, so the reply can only come after the signals the player sent before it.
    call(propertiesInterface, QStringLiteral("Get"), {rootInterface, QStringLiteral("Identity")});
}

void LockScreen::send(const QString &path, const QString &interface, const QString &name,
                      const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    connection.send(signal);
}

void LockScreen::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                   const QStringList &invalidated)
{
    // Unpacked on arrival, so that a recorded value equals the one properties() gives for the same
    // key.
    QVariantMap values;
    for (auto entry = changed.begin(); entry != changed.end(); ++entry)
        values.insert(entry.key(), plain(entry.value()));
    changes.push_back({interface, values, invalidated});
}

void LockScreen::seeked(qlonglong position)
{
    // Positions are in microseconds, as the interface sends them.
    seeks.push_back(position);
}
