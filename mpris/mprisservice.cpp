/*
 * Stands between the server's state and the session's media controls. Snapshots come in through
 * setSnapshot(), which derives the shown properties, restarts the clock and sends the bus signals;
 * calls come in through the two adaptors and leave as request signals, without touching the stored
 * state. A command's effect therefore shows only with a later snapshot. A non-empty name means
 * published: it gates the announcements, a second publish() and the cleanup.
 */
#include "mpris/mprisservice.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <cmath>

#include "mpris/playeradaptor.h"
#include "mpris/rootadaptor.h"
#include "mpris/suspendguard.h"

namespace
{

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString baseName = QStringLiteral("org.mpris.MediaPlayer2.korvo");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Whole-second elapsed times, read at the poll's pace, drift this much on their own course.
const int driftSeconds = 2;

// Per second: the bus counts in microseconds, the snapshot in whole seconds.
const qlonglong microseconds = 1000000;

} // namespace

// The shown properties are derived from the default snapshot, so they hold valid values before the
// first real one arrives; this relies on current being declared before shown.
MprisService::MprisService(QObject *parent)
    : QObject(parent), bus(QString()), shown(MprisProperties::of(current)),
      guard(new SuspendGuard(this))
{
    // Both adaptors are children of the service, which is how ExportAdaptors finds them and how
    // they are deleted.
    new RootAdaptor(this);
    new PlayerAdaptor(this);
}

MprisService::~MprisService()
{
    if (name.isEmpty())
        return;
    bus.unregisterService(name);
    bus.unregisterObject(objectPath);
}

bool MprisService::publish(const QDBusConnection &on)
{
    QDBusConnection candidate(on);
    if (!name.isEmpty() || !candidate.isConnected())
        return false;
    // The object first, so that whoever sees the name appear finds the object there.
    if (!candidate.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    QString wanted = baseName;
    if (!candidate.registerService(wanted)) {
        wanted = baseName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!candidate.registerService(wanted)) {
            candidate.unregisterObject(objectPath);
            return false;
        }
    }
    // Stored only after both registrations succeeded, so a failed attempt leaves the service
    // unpublished and able to try again.
    bus = candidate;
    name = wanted;
    return true;
}

void MprisService::setSnapshot(const MprisSnapshot &snapshot)
{
    const MprisSnapshot before = current;
    // Read before the restart below, or the time played since the last snapshot would be lost to
    // jumped().
    const qint64 sinceMs = sinceSnapshot.isValid() ? sinceSnapshot.elapsed() : 0;
    current = snapshot;
    sinceSnapshot.start();
    const MprisProperties now = MprisProperties::of(current);
    const QVariantMap changed = now.changedSince(shown);
    // Kept up to date even while unpublished, so publishing later starts from the present state.
    shown = now;
    if (name.isEmpty())
        return;
    if (!changed.isEmpty())
        announce(changed);
    if (jumped(before, sinceMs))
        announceSeek();
}

void MprisService::setPauseOnSuspend(bool allowed)
{
    guard->setPauseOnSuspend(allowed);
}

void MprisService::watchSleep(const QDBusConnection &systemBus)
{
    guard->watch(systemBus);
}

// Reckoned in milliseconds and held at the song's length when that is known: 30 s elapsed plus
// 1500 ms on the clock while playing gives 31500000 µs.
qlonglong MprisService::position() const
{
    if (!current.connected || current.state == MprisSnapshot::State::Stopped)
        return 0;
    qlonglong ms = qlonglong(current.elapsed) * 1000;
    if (current.state == MprisSnapshot::State::Playing && sinceSnapshot.isValid())
        ms += sinceSnapshot.elapsed();
    if (current.length > 0)
        ms = qMin(ms, qlonglong(current.length) * 1000);
    return ms * 1000;
}

bool MprisService::jumped(const MprisSnapshot &before, qint64 sinceMs) const
{
    if (!current.connected || current.state == MprisSnapshot::State::Stopped || current.songId < 0)
        return false;
    // A song that is new, or that starts from stopped, begins near 0 s.
    if (!before.connected || before.songId != current.songId ||
        before.state == MprisSnapshot::State::Stopped)
        return current.elapsed > driftSeconds;
    // From 30 s and playing, 5400 ms later 35 s is expected: a report of 37 is drift, 38 a jump. A
    // paused song is expected to stay where it was.
    qint64 expected = before.elapsed;
    if (before.state == MprisSnapshot::State::Playing)
        expected += sinceMs / 1000;
    return qAbs(current.elapsed - expected) > driftSeconds;
}

void MprisService::announce(const QVariantMap &changed)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The empty list names the properties announced without a value; here every changed one
    // carries its value.
    signal << playerInterface << changed << QStringList();
    bus.send(signal);
}

void MprisService::announceSeek()
{
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, playerInterface, QStringLiteral("Seeked"));
    signal << position();
    bus.send(signal);
}

void MprisService::play()
{
    if (current.connected)
        emit playRequested();
}

void MprisService::pause()
{
    if (current.connected && !guard->holdsBack())
        emit pauseRequested(true);
}

// Unlike pause() and stop(), the toggle does not ask the guard, so it gets through in the sleep
// window too.
void MprisService::playPause()
{
    if (!current.connected)
        return;
    switch (current.state) {
    case MprisSnapshot::State::Playing:
        emit pauseRequested(true);
        break;
    case MprisSnapshot::State::Paused:
        emit pauseRequested(false);
        break;
    case MprisSnapshot::State::Stopped:
        emit playRequested();
        break;
    }
}

void MprisService::stop()
{
    if (current.connected && !guard->holdsBack())
        emit stopRequested();
}

void MprisService::next()
{
    if (shown.canGoNext)
        emit nextRequested();
}

void MprisService::previous()
{
    if (shown.canGoPrevious)
        emit previousRequested();
}

void MprisService::seek(qlonglong offsetUs)
{
    if (!shown.canSeek)
        return;
    const qlonglong lengthUs = qlonglong(current.length) * microseconds;
    const qlonglong at = position();
    // Past the end the Player interface moves on to the next song; before the start it goes
    // to the start, which the server would refuse as a negative position.
    if (offsetUs >= lengthUs - at) {
        emit nextRequested();
        return;
    }
    if (offsetUs <= -at) {
        emit positionRequested(current.songId, 0);
        return;
    }
    // Division cuts toward zero, so half a second is added away from zero first: 1500000 µs gives
    // 2, -1500000 gives -2, and 400000 gives 0 and is dropped.
    const qlonglong half = microseconds / 2;
    const qlonglong seconds = (offsetUs + (offsetUs < 0 ? -half : half)) / microseconds;
    if (seconds != 0)
        emit seekRequested(int(seconds));
}

void MprisService::setPosition(const QDBusObjectPath &track, qlonglong positionUs)
{
    // A position for another song than the current one is stale: the Player interface
    // ignores it, as it does one outside the song.
    if (!shown.canSeek || track != MprisProperties::trackId(current.songId))
        return;
    // The end itself is accepted, and fractions are cut: 61900000 µs asks for second 61.
    if (positionUs < 0 || positionUs > qlonglong(current.length) * microseconds)
        return;
    emit positionRequested(current.songId, int(positionUs / microseconds));
}

void MprisService::setVolume(double volume)
{
    // NaN has no order, so clamping could not turn it into a percentage.
    if (!current.connected || current.volume < 0 || std::isnan(volume))
        return;
    emit volumeRequested(qRound(qBound(0.0, volume, 1.0) * 100));
}
