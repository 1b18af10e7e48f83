// Waiting in tests: runs the event loop until a condition holds, without fixed sleeps.
#ifndef KORVO_TESTS_EVENTLOOP_H
#define KORVO_TESTS_EVENTLOOP_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Runs the event loop until the condition holds or the time is up; true when it held.
inline bool runUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

#endif
