// What the lateness measures share: a probe of the GUI thread's lateness, and a wait that
// runs the event loop without adding sleeps of its own to what the probe sees.
#ifndef KORVO_BENCH_LATENESSPROBE_H
#define KORVO_BENCH_LATENESSPROBE_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>

// The worst lateness of a 10 ms timer while it runs.
class LatenessProbe
{
public:
    LatenessProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last - 10000000);
            last = now;
        });
        clock.start();
        timer.start();
    }
    double worstMs() const { return worst / 1e6; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
};

// Runs the event loop until the condition holds; false after the limit.
inline bool runEventsUntil(const std::function<bool()> &condition, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

#endif
