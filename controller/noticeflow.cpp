/*
 * Keeps the notice bar in step with the session and the retry schedule. A retryable failure with
 * reconnection on is handed to the schedule, and any other is shown directly with a retry offer. A
 * connection made or a user's disconnect clears both the failed flag and the notice.
 */
#include "controller/noticeflow.h"

#include "controller/reconnectschedule.h"
#include "controller/session.h"
#include "views/noticebar.h"

NoticeFlow::NoticeFlow(Session *session, NoticeBar *notice, QObject *parent)
    : QObject(parent), session(session), notice(notice), schedule(new ReconnectSchedule(this))
{
    connect(schedule, &ReconnectSchedule::countdown, this, &NoticeFlow::showCountdown);
    connect(schedule, &ReconnectSchedule::due, this, &NoticeFlow::retry);
    connect(session, &Session::connected, this, &NoticeFlow::connectionMade);
    connect(session, &Session::failed, this, &NoticeFlow::connectionFailed);
}

void NoticeFlow::setReconnect(bool on, bool attemptUnderWay)
{
    if (on == reconnect)
        return;
    reconnect = on;
    if (attemptUnderWay || !failed)
        return;
    // Switching on after a failure that is not retryable matches neither branch, so its notice
    // stays as it is.
    if (reconnect && lastFailure.retryable()) {
        schedule->reset();
        schedule->start();
    } else if (!reconnect) {
        schedule->stop();
        show(lastFailure.text(), true);
    }
}

void NoticeFlow::attemptStarting()
{
    schedule->stop();
    if (!automaticAttempt)
        schedule->reset();
}

void NoticeFlow::userDisconnected()
{
    schedule->stop();
    // With this cleared, a later setReconnect(true) returns early instead of starting the schedule
    // after a deliberate disconnect.
    failed = false;
    clear();
}

void NoticeFlow::connectionMade()
{
    failed = false;
    schedule->reset();
    clear();
}

void NoticeFlow::connectionFailed(const LinkFailure &failure)
{
    lastFailure = ConnectionNotice::describe(failure, session->host(), session->port());
    failed = true;
    if (reconnect && lastFailure.retryable())
        schedule->start();
    else
        show(lastFailure.text(), true);
}

void NoticeFlow::retry()
{
    // Set around the emit so that attemptStarting(), called from a directly connected slot, skips
    // the reset.
    automaticAttempt = true;
    emit retryDue();
    automaticAttempt = false;
}

void NoticeFlow::showCountdown(int secondsLeft)
{
    show(lastFailure.retryingIn(secondsLeft), true);
}

void NoticeFlow::show(const QString &text, bool offerRetry)
{
    notice->showNotice(text, offerRetry);
}

void NoticeFlow::clear()
{
    notice->clearNotice();
}
