// The back-off of automatic reconnection: waits of 1, 2, 4, 8 and 16 s, then every 30 s.
#ifndef KORVO_CONTROLLER_RECONNECTSCHEDULE_H
#define KORVO_CONTROLLER_RECONNECTSCHEDULE_H

#include <QObject>

class ReconnectClock;

// Counts each wait down a second at a time, so that the notice can show the time left.
class ReconnectSchedule : public QObject
{
    Q_OBJECT
public:
    explicit ReconnectSchedule(QObject *parent = nullptr);

    // The wait before the automatic attempt that follows `failures` failed attempts in a
    // row (0 for the first wait after a connection ended).
    static int delaySeconds(int failures);

    // Begins the next wait of the schedule; each call moves one step along it.
    void start();
    // Stops the wait that runs, if any; the schedule keeps its place.
    void stop();
    // Goes back to the first wait, after a connection succeeded or the user tried.
    void reset();
    bool isActive() const;
    // Counts with another clock from now on, which the schedule takes over (a test's, which
    // it advances by hand). A wait under way is stopped.
    void setClock(ReconnectClock *clock);

signals:
    // The seconds left until the attempt: at the start of a wait and once a second after.
    void countdown(int secondsLeft);
    // The wait is over: the next attempt is due.
    void due();

private slots:
    void tick();

private:
    ReconnectClock *clock = nullptr;
    int failures = 0;
    int secondsLeft = 0;
};

#endif
