/*
 * Passes each tick of a repeating one-second timer on as second(), from start() until stop().
 */
#include "controller/session/reconnectclock.h"

ReconnectClock::ReconnectClock(QObject *parent) : QObject(parent)
{
    ticker.setInterval(secondMs);
    connect(&ticker, &QTimer::timeout, this, &ReconnectClock::second);
}

void ReconnectClock::start()
{
    ticker.start();
}

void ReconnectClock::stop()
{
    ticker.stop();
}

bool ReconnectClock::isActive() const
{
    return ticker.isActive();
}
