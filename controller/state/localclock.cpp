#include "controller/state/localclock.h"

#include "controller/state/pollingflow.h"
#include "controller/state/serverstate.h"
#include "protocol/mpd.h"

LocalClock::LocalClock(PollingFlow *polling, QObject *parent) : QObject(parent), polling(polling)
{
    step.setSingleShot(true);
    connect(&step, &QTimer::timeout, this, &LocalClock::advance);
    connect(polling->serverState(), &ServerState::statusChanged, this, &LocalClock::statusShown);
}

void LocalClock::setRunning(bool on)
{
    running = on;
    if (!on) {
        step.stop();
        return;
    }
    if (since.isValid())
        advance();
}

void LocalClock::statusShown()
{
    base = polling->serverState()->status().timeElapsed;
    since.start();
    shown = -1;
    scheduleNext();
}

// One wake-up a second, at the moment the shown second changes, and none unless a song
// plays: a paused phone sleeps.
void LocalClock::scheduleNext()
{
    const MpdStatus &status = polling->serverState()->status();
    if (!running || status.state != MpdStatePlay) {
        step.stop();
        return;
    }
    step.start(1000 - (int)(since.elapsed() % 1000));
}

void LocalClock::advance()
{
    const MpdStatus &status = polling->serverState()->status();
    if (!running || status.state != MpdStatePlay) {
        step.stop();
        return;
    }
    // A stream has no length to stop at.
    int seconds = base + (int)(since.elapsed() / 1000);
    if (status.timeTotal > 0)
        seconds = qMin(seconds, status.timeTotal);
    if (seconds != shown) {
        shown = seconds;
        emit moved(seconds);
    }
    scheduleNext();
}
