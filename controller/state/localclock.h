// The song's time moved on by the phone's own clock between ticks, from the last status's
// elapsed time and the moment it was shown, when no tick comes every second to move it.
#ifndef KORVO_CONTROLLER_LOCALCLOCK_H
#define KORVO_CONTROLLER_LOCALCLOCK_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class PollingFlow;

class LocalClock : public QObject
{
    Q_OBJECT
public:
    explicit LocalClock(PollingFlow *polling, QObject *parent = nullptr);

    // Off, nothing moves between ticks: while polling, and while the window is hidden.
    void setRunning(bool on);
    bool isRunning() const { return running; }
    // The elapsed time shown last by this clock, -1 before it has shown one.
    int shownSeconds() const { return shown; }

signals:
    // The song's time has moved on to this many seconds: the display shows it.
    void moved(int seconds);

private:
    void statusShown();
    void advance();
    void scheduleNext();

    PollingFlow *polling;
    QTimer step;
    QElapsedTimer since;
    bool running = false;
    int base = 0;
    int shown = -1;
};

#endif
