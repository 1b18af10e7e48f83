/*
 * Turns session outcomes and schedule ticks into text on the notice bar. A failure is kept in
 * lastFailure and failed, then either starts the schedule, whose countdown rewrites the notice, or
 * is shown at once. When the wait ends, retry() emits retryDue(), and the new attempt has to come
 * back through attemptStarting() while that signal is still being delivered.
 */
#include "controller/notice/noticeflow.h"

#include "controller/session/reconnectschedule.h"
#include "controller/session/session.h"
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
    // Stored before the early return, because connectionFailed() reads it when the attempt under
    // way ends.
    reconnect = on;
    if (attemptUnderWay || !failed)
        return;
    if (reconnect && lastFailure.retryable()) {
        schedule->reset();
        schedule->start();
    } else if (!reconnect) {
        schedule->stop();
        showFailure(lastFailure.text());
    }
}

void NoticeFlow::passwordChanged(bool attemptUnderWay)
{
    // With a wait already running nothing is restarted, since its own due signal leads to the next
    // attempt.
    if (attemptUnderWay || !failed || !reconnect || !lastFailure.offersPassword() ||
        schedule->isActive())
        return;
    schedule->reset();
    schedule->start();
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
    lastFailure = ConnectionNotice::describe(failure, session->host(), session->port(),
                                             session->timeout(), !session->password().isEmpty());
    failed = true;
    // No text is set here when the schedule starts; it arrives through showCountdown().
    if (reconnect && lastFailure.retryable())
        schedule->start();
    else
        showFailure(lastFailure.text());
}

void NoticeFlow::retry()
{
    // True only during the emit, so a later attemptStarting() would count as the user's and reset
    // the schedule.
    automaticAttempt = true;
    emit retryDue();
    automaticAttempt = false;
}

void NoticeFlow::showCountdown(int secondsLeft)
{
    showFailure(lastFailure.retryingIn(secondsLeft));
}

void NoticeFlow::showFailure(const QString &text)
{
    show(text, true, lastFailure.offersPassword());
}

void NoticeFlow::show(const QString &text, bool offerRetry, bool offerPassword)
{
    notice->showNotice(text, offerRetry, offerPassword);
}

void NoticeFlow::clear()
{
    notice->clearNotice();
}
