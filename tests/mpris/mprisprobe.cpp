// Publishes the player on the session bus and watches the system bus for sleep, as korvo
// does, then ends: exit 0 when the player was published, 1 when not.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include "mpris/mprisservice.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MprisService service;
    const bool published = service.publish(QDBusConnection::sessionBus());
    service.watchSleep(QDBusConnection::systemBus());
    MprisSnapshot snapshot;
    snapshot.connected = true;
    snapshot.state = MprisSnapshot::State::Playing;
    snapshot.songId = 1;
    snapshot.title = QStringLiteral("Song");
    snapshot.length = 60;
    service.setSnapshot(snapshot);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return published ? 0 : 1;
}
