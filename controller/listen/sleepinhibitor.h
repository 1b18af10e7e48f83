// Keeps the device awake while the stream plays: a logind sleep inhibitor, held until it is
// released. Without a system bus or logind it does nothing.
#ifndef KORVO_CONTROLLER_SLEEPINHIBITOR_H
#define KORVO_CONTROLLER_SLEEPINHIBITOR_H

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class SleepInhibitor : public QObject
{
    Q_OBJECT
public:
    explicit SleepInhibitor(QObject *parent = nullptr);
    ~SleepInhibitor() override;

    // Asks logind for the lock once; a second hold while one is held or asked for does
    // nothing.
    void hold();
    // Lets the lock go at once; an answer still on its way is let go when it comes.
    void release();
    // True while logind's lock is in hand.
    bool isHeld() const { return lock.isValid(); }

signals:
    void heldChanged(bool held);

private:
    QDBusUnixFileDescriptor lock;
    bool wanted = false;
    bool asking = false;
};

#endif
