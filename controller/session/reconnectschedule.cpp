#include "controller/session/reconnectschedule.h"

#include "controller/session/reconnectclock.h"

// Each wait doubles the one before, up to this bound.
static const int longestWaitSeconds = 30;

ReconnectSchedule::ReconnectSchedule(QObject *parent) : QObject(parent)
{
    setClock(new ReconnectClock);
}

void ReconnectSchedule::setClock(ReconnectClock *next)
{
    if (clock != nullptr) {
        clock->stop();
        delete clock;
    }
    clock = next;
    clock->setParent(this);
    connect(clock, SIGNAL(second()), this, SLOT(tick()));
}

bool ReconnectSchedule::isActive() const
{
    return clock->isActive();
}

int ReconnectSchedule::delaySeconds(int failures)
{
    // 1, 2, 4, 8, 16, then the bound; the shift stays far below the width of an int.
    if (failures >= 5)
        return longestWaitSeconds;
    return 1 << (failures < 0 ? 0 : failures);
}

void ReconnectSchedule::start()
{
    secondsLeft = delaySeconds(failures);
    // Past the doubling every wait is the longest one; the count need not grow further.
    if (secondsLeft < longestWaitSeconds)
        failures++;
    clock->start();
    emit countdown(secondsLeft);
}

void ReconnectSchedule::stop()
{
    clock->stop();
}

void ReconnectSchedule::reset()
{
    failures = 0;
}

void ReconnectSchedule::tick()
{
    secondsLeft--;
    if (secondsLeft > 0) {
        emit countdown(secondsLeft);
        return;
    }
    clock->stop();
    emit due();
}
