/*
 * Pauses playback once, either when the current song ends or when a deadline passes. choose()
 * cancels the previous choice and sets up the new one; after that the wake timer, through check(),
 * and each status change, through statusShown(), look whether the moment has come. Both lead to
 * end(), which switches the timer off before it sends the pause.
 */
#include "controller/remote/sleeptimer.h"

#include <QElapsedTimer>

#include "controller/remote/commandflow.h"
#include "controller/session/session.h"
#include "controller/state/pollingflow.h"
#include "controller/state/serverstate.h"

namespace
{

const qint64 minuteMs = 60 * 1000;

qint64 systemClock()
{
    static QElapsedTimer started;
    // The count starts at the first call; only differences between two readings are used, so the
    // starting point does not matter.
    if (!started.isValid())
        started.start();
    return started.elapsed();
}

} // namespace

SleepTimer::SleepTimer(Session *session, PollingFlow *polling, CommandFlow *commands,
                       QObject *parent)
    : QObject(parent), session(session), polling(polling), commands(commands), clock(systemClock)
{
    // Each wake-up has a different length, so scheduleNext() starts the timer anew every time.
    wake.setSingleShot(true);
    connect(&wake, &QTimer::timeout, this, &SleepTimer::check);
    connect(polling->serverState(), &ServerState::statusChanged, this, &SleepTimer::statusShown);
}

void SleepTimer::setClock(Clock testClock)
{
    clock = std::move(testClock);
}

void SleepTimer::choose(Choice choice)
{
    // A server asked to stop after the song gets its single mode back.
    if (oneShot && session->isReady()) {
        const int mode = singleBefore;
        session->main()->request([mode](MpdConnection *conn) { mpdSendSingle(conn, mode); },
                                 nullptr, [](const RequestResult &) {});
    }
    oneShot = false;
    wake.stop();
    current = choice;
    switch (choice) {
    case Off:
        commands->dropTransient();
        return;
    case AfterThisSong: {
        const MpdSong *song = polling->serverState()->currentSong();
        // With no current song the id is -1, and the first song to become current then counts as
        // the change.
        songId = song != nullptr ? song->id : -1;
        askForOneShot();
        break;
    }
    case In15Minutes:
        deadline = clock() + 15 * minuteMs;
        break;
    case In30Minutes:
        deadline = clock() + 30 * minuteMs;
        break;
    case In60Minutes:
        deadline = clock() + 60 * minuteMs;
        break;
    }
    showLeft();
    scheduleNext();
}

void SleepTimer::askForOneShot()
{
    int version[3];
    session->main()->serverVersion(version);
    // True for 0.21 and for 1.0, false for 0.20.
    const bool knowsOneShot = version[0] > 0 || version[1] >= 21;
    if (!session->isReady() || !knowsOneShot || !commands->knows("single"))
        return;
    // A negative mode in the status is kept as 0, so that choose() gives back a mode the server
    // accepts.
    singleBefore = qMax(polling->serverState()->status().single, 0);
    session->main()->request([](MpdConnection *conn) { mpdSendSingle(conn, 2); }, nullptr,
                             [this](const RequestResult &result) { oneShotAnswered(result); });
}

// A refusal (Mopidy's "incorrect arguments") leaves the pause at the song change to korvo.
void SleepTimer::oneShotAnswered(const RequestResult &result)
{
    oneShot = result.ok() && current == AfterThisSong;
}

qint64 SleepTimer::remaining() const
{
    if (current == Off || current == AfterThisSong)
        return -1;
    return qMax<qint64>(0, deadline - clock());
}

QString SleepTimer::noticeText() const
{
    if (current == Off)
        return QString();
    if (current == AfterThisSong)
        return tr("Sleep timer: pausing after this song");
    // Whole minutes, rounded up: "1 min" until the very end.
    const qint64 minutes = (remaining() + minuteMs - 1) / minuteMs;
    // 61000 ms left gives (61000 + 59999) / 60000 = 2, and 60000 ms gives 1.
    return tr("Sleep timer: pausing in %1 min").arg(minutes);
}

void SleepTimer::showLeft()
{
    commands->showTransient(noticeText());
}

// One wake-up a minute, when the minutes shown change, and one at the end.
void SleepTimer::scheduleNext()
{
    if (current == Off || current == AfterThisSong)
        return;
    const qint64 left = remaining();
    // With 90000 ms left the next wake-up is in 30000 ms. An exact multiple has remainder 0, which
    // would wake at once and repeatedly, so it waits a full minute.
    const qint64 toNextMinute = left % minuteMs == 0 ? minuteMs : left % minuteMs;
    wake.start((int)qMin(left, toNextMinute));
}

void SleepTimer::check()
{
    if (current == Off || current == AfterThisSong)
        return;
    // Without a connection the moment waits for the next one.
    if (remaining() <= 0) {
        // Not rescheduled when the session is not ready: statusShown() ends the timer at the first
        // status change after the reconnect.
        if (session->isReady())
            end();
        return;
    }
    showLeft();
    scheduleNext();
}

void SleepTimer::statusShown()
{
    if (current == AfterThisSong) {
        const MpdSong *song = polling->serverState()->currentSong();
        const int now = song != nullptr ? song->id : -1;
        const MpdStatus &status = polling->serverState()->status();
        // The song has changed, or a server that stops by itself has stopped.
        if (now != songId || (oneShot && status.state != MpdStatePlay)) {
            // Only a playing server needs the pause; one already stopped or paused just has the
            // timer and its notice cleared.
            if (status.state == MpdStatePlay) {
                end();
            } else {
                oneShot = false;
                current = Off;
                commands->dropTransient();
            }
        }
        return;
    }
    if (current != Off && remaining() <= 0)
        end();
}

void SleepTimer::end()
{
    // Cleared before the command goes out, so that a later status or check() finds the timer off
    // and no second pause is sent.
    current = Off;
    oneShot = false;
    wake.stop();
    commands->added([](MpdConnection *conn) { mpdSendPauseMode(conn, 1); });
}
