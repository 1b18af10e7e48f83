#include "controller/reconnectschedule.h"

// Each wait doubles the one before, up to this bound.
static const int longestWaitSeconds = 30;

ReconnectSchedule::ReconnectSchedule(QObject *parent) : QObject(parent)
{
    ticker.setInterval(1000);
    connect(&ticker, SIGNAL(timeout()), this, SLOT(tick()));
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
    ticker.start();
    emit countdown(secondsLeft);
}

void ReconnectSchedule::stop()
{
    ticker.stop();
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
    ticker.stop();
    emit due();
}
