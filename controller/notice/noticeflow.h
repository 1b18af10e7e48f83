// The connection notice: why a failure ended the connection or the attempt, and, with
// automatic reconnection on, the countdown to the next attempt.
#ifndef KORVO_CONTROLLER_NOTICEFLOW_H
#define KORVO_CONTROLLER_NOTICEFLOW_H

#include <QObject>
#include <QString>

#include "controller/notice/connectionnotice.h"

class NoticeBar;
class ReconnectSchedule;
class Session;
struct LinkFailure;

class NoticeFlow : public QObject
{
    Q_OBJECT
public:
    NoticeFlow(Session *session, NoticeBar *notice, QObject *parent = nullptr);

    // Whether failures are tried again. A change after a failure applies at once, unless an
    // attempt under way is yet to decide.
    void setReconnect(bool on, bool attemptUnderWay);
    // An attempt begins. The user's Connect or Retry tries at once, and a failure then waits
    // from the schedule's start; the schedule's own attempt keeps its place.
    void attemptStarting();
    // The user's Disconnect ends the retries and the notice.
    void userDisconnected();
    // The user changed the password. A failure that only a password mends is tried again by
    // the schedule, from its start, with reconnection on; unless an attempt under way is yet
    // to decide.
    void passwordChanged(bool attemptUnderWay);

    void show(const QString &text, bool offerRetry, bool offerPassword = false);
    void clear();

signals:
    // The wait is over: the window makes the next attempt.
    void retryDue();

private slots:
    void connectionMade();
    void connectionFailed(const LinkFailure &failure);
    void retry();
    void showCountdown(int secondsLeft);

private:
    // The last failure's notice, with Retry and, when it mends it, the way to the password.
    void showFailure(const QString &text);

    Session *session;
    NoticeBar *notice;
    ReconnectSchedule *schedule;
    bool reconnect = false;
    // Why the window is disconnected, when a failure rather than the user ended it.
    ConnectionNotice lastFailure;
    bool failed = false;
    // Set while the schedule's own attempt starts: it does not restart the schedule.
    bool automaticAttempt = false;
};

#endif
