// The seconds that automatic reconnection counts down: a timer that fires once a second, or
// a clock that a test advances by hand.
#ifndef KORVO_CONTROLLER_RECONNECTCLOCK_H
#define KORVO_CONTROLLER_RECONNECTCLOCK_H

#include <QObject>
#include <QTimer>

class ReconnectClock : public QObject
{
    Q_OBJECT
public:
    static const int secondMs = 1000;

    explicit ReconnectClock(QObject *parent = nullptr);

    // While started, second() comes once a second.
    virtual void start();
    virtual void stop();
    virtual bool isActive() const;

signals:
    void second();

private:
    QTimer ticker;
};

#endif
