/*
 * Exposes the service as the Player interface, holding no state of its own. Most reads come from
 * the service's shown properties, the same set its change announcements are worked out from, so
 * both agree. Calls pass straight on, and the service decides whether they become requests.
 */
#include "mpris/playeradaptor.h"

#include "mpris/mprisservice.h"

PlayerAdaptor::PlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service), service(service)
{
    setAutoRelaySignals(false);
}

QString PlayerAdaptor::playbackStatus() const
{
    return service->shown.playbackStatus;
}

QVariantMap PlayerAdaptor::metadata() const
{
    return service->shown.metadata;
}

double PlayerAdaptor::volume() const
{
    return service->shown.volume;
}

// A read just after this still gives the old level, until a snapshot brings the new one.
void PlayerAdaptor::setVolume(double volume)
{
    service->setVolume(volume);
}

// Worked out afresh at each read, since the elapsed time runs on between snapshots.
qlonglong PlayerAdaptor::position() const
{
    return service->position();
}

bool PlayerAdaptor::canGoNext() const
{
    return service->shown.canGoNext;
}

bool PlayerAdaptor::canGoPrevious() const
{
    return service->shown.canGoPrevious;
}

bool PlayerAdaptor::canPlay() const
{
    return service->shown.canPlay;
}

bool PlayerAdaptor::canPause() const
{
    return service->shown.canPause;
}

bool PlayerAdaptor::canSeek() const
{
    return service->shown.canSeek;
}

void PlayerAdaptor::Next()
{
    service->next();
}

void PlayerAdaptor::Previous()
{
    service->previous();
}

void PlayerAdaptor::Pause()
{
    service->pause();
}

void PlayerAdaptor::PlayPause()
{
    service->playPause();
}

void PlayerAdaptor::Stop()
{
    service->stop();
}

void PlayerAdaptor::Play()
{
    service->play();
}

void PlayerAdaptor::Seek(qlonglong Offset)
{
    service->seek(Offset);
}

void PlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    service->setPosition(TrackId, Position);
}
