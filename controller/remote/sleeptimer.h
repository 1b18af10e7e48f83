// The sleep timer: pauses the server once, after the current song or after a number of
// minutes, and says in the notice how long is left.
#ifndef KORVO_CONTROLLER_SLEEPTIMER_H
#define KORVO_CONTROLLER_SLEEPTIMER_H

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class CommandFlow;
class PollingFlow;
class Session;
struct RequestResult;

// At its end the timer sends `pause "1"` through the window's own command path, once, and is
// off. A minute timer keeps its moment across a lost connection and acts at the first status
// after the reconnect when the moment has passed meanwhile. "After this song" asks the server
// for `single "oneshot"` where its protocol has it (0.21 and later), so that the server stops
// by itself at the song's end; a server that refuses it, or an older one, is paused by korvo
// when the song changes.
class SleepTimer : public QObject
{
    Q_OBJECT
public:
    enum Choice { AfterThisSong, In15Minutes, In30Minutes, In60Minutes, Off };
    // Milliseconds on a clock that only moves forward.
    using Clock = std::function<qint64()>;

    SleepTimer(Session *session, PollingFlow *polling, CommandFlow *commands,
               QObject *parent = nullptr);

    // For tests: the clock the minutes are counted by, instead of the system's.
    void setClock(Clock clock);

    void choose(Choice choice);
    Choice choice() const { return current; }
    // Milliseconds until the pause, -1 unless a minute timer runs.
    qint64 remaining() const;
    // Looks whether the moment has come; the timer does it by itself, a test after moving
    // its clock.
    void check();
    // The notice's text for the timer now, empty when it is off.
    QString noticeText() const;

private:
    void statusShown();
    void askForOneShot();
    void oneShotAnswered(const RequestResult &result);
    void end();
    void showLeft();
    void scheduleNext();

    Session *session;
    PollingFlow *polling;
    CommandFlow *commands;
    Clock clock;
    QTimer wake;
    Choice current = Off;
    qint64 deadline = 0;
    // The song that plays when "After this song" was chosen, and whether the server was
    // asked to stop after it; with the single mode it had, to give it back on Off.
    int songId = -1;
    bool oneShot = false;
    int singleBefore = 0;
};

#endif
