#include "controller/state/changefollower.h"

#include <memory>

#include "controller/session/session.h"
#include "controller/state/answers.h"
#include "controller/state/localclock.h"
#include "controller/state/pollingflow.h"

namespace
{

// The subsystems of one notice, from its "changed" lines.
struct Changes {
    void add(const MpdItem &item)
    {
        if (item.kind == MpdItemPair && qstrcmp(item.key, "changed") == 0)
            names.append(QByteArray(item.value, (int)item.valueLength));
    }
    QByteArrayList names;
};

// The status and the current song of a read while the window is hidden.
struct HiddenRead {
    StatusAnswer status;
    SongReply song;
};

} // namespace

ChangeFollower::ChangeFollower(Session *session, PollingFlow *polling, QObject *parent)
    : QObject(parent), session(session), polling(polling),
      localClock(new LocalClock(polling, this)), waits(session->side())
{
    keepalive.setSingleShot(true);
    keepalive.setInterval(keepaliveMs);
    connect(&keepalive, &QTimer::timeout, this, &ChangeFollower::keepAlive);
    connect(session, &Session::disconnected, this, &ChangeFollower::connectionEnded);
    connect(polling, &PollingFlow::tickEnded, this, &ChangeFollower::tickEnded);
}

ChangeFollower::~ChangeFollower() = default;

void ChangeFollower::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    if (!session->isReady())
        return;
    if (on) {
        follow();
        return;
    }
    // The wait under way ends with the side connection's next request, which this one is,
    // and its answer is dropped.
    following = false;
    waits.renew();
    session->side()->command("ping\n", nullptr, nullptr);
    keepalive.stop();
    localClock->setRunning(false);
    polling->setTimed(true);
}

void ChangeFollower::connectionMade()
{
    waits.renew();
    sideFailures = 0;
    tickAgain = false;
    missed = false;
    if (enabled)
        follow();
    else
        polling->setTimed(true);
}

void ChangeFollower::follow()
{
    following = true;
    polling->setTimed(false);
    localClock->setRunning(!hidden);
    keepalive.start();
    wait();
}

void ChangeFollower::connectionEnded()
{
    waits.renew();
    following = false;
    keepalive.stop();
    localClock->setRunning(false);
}

void ChangeFollower::wait()
{
    auto changes = std::make_shared<Changes>();
    const AnswerEpoch::Stamp asked = waits.stamp();
    session->side()->idle(
        idleLine, [changes](const MpdItem &item) { changes->add(item); },
        [this, changes, asked](const RequestResult &result) {
            waited(changes->names, result, asked);
        });
}

void ChangeFollower::waited(const QByteArrayList &changes, const RequestResult &result,
                            const AnswerEpoch::Stamp &asked)
{
    if (!waits.holds(asked) || !following || !session->isReady())
        return;
    // A side connection that failed (another of its reads met an answer it could not take,
    // or the server dropped it) opens again with the next wait, which may have missed a
    // change: one tick catches up. Failing again and again, it leaves the rest to the polling.
    if (!result.ok() && !result.refused() && ++sideFailures <= mostSideFailures) {
        QTimer::singleShot(retryMs, this, [this, asked] {
            if (!waits.holds(asked) || !following || !session->isReady())
                return;
            wait();
            if (!hidden)
                tickNow();
        });
        return;
    }
    if (!result.ok()) {
        // A server that will not wait leaves the connection to the polling; only a refusal
        // has words to show.
        following = false;
        keepalive.stop();
        localClock->setRunning(false);
        polling->setTimed(true);
        if (result.refused())
            emit refused(result);
        return;
    }
    sideFailures = 0;
    // The next wait is queued from outside this answer's handler, so that it goes behind
    // whatever the side connection has to send meanwhile (a request made from a handler goes
    // first).
    QTimer::singleShot(0, this, [this, asked] {
        if (waits.holds(asked) && following && session->isReady())
            wait();
    });
    // A wait ended by another request on the side connection may have seen nothing.
    if (changes.isEmpty())
        return;
    emit changed(changes);
    if (hidden)
        readWhileHidden();
    else
        tickNow();
}

void ChangeFollower::tickNow()
{
    if (polling->isTicking())
        tickAgain = true;
    else
        polling->tick();
}

void ChangeFollower::tickEnded()
{
    if (!following)
        return;
    keepalive.start();
    if (tickAgain && !hidden) {
        tickAgain = false;
        polling->tick();
    }
}

void ChangeFollower::setHidden(bool on)
{
    if (on == hidden)
        return;
    hidden = on;
    if (!following)
        return;
    localClock->setRunning(!hidden);
    if (!hidden && (missed || tickAgain)) {
        missed = false;
        tickNow();
    }
}

// Only the status: what a server needs to keep a connection that is not waiting.
void ChangeFollower::keepAlive()
{
    if (!following || !session->isReady())
        return;
    auto answer = std::make_shared<StatusAnswer>();
    session->main()->request(
        mpdSendStatus, [answer](const MpdItem &item) { answer->add(item); },
        [this](const RequestResult &) {
            if (following)
                keepalive.start();
        });
}

// The media player hears of every change even while the window is hidden: the status and the
// current song come over the side connection, and the main one stays quiet.
void ChangeFollower::readWhileHidden()
{
    missed = true;
    auto read = std::make_shared<HiddenRead>();
    const AnswerEpoch::Stamp asked = waits.stamp();
    Requester *side = session->side();
    side->command(
        "status\n", [read](const MpdItem &item) { read->status.add(item); },
        [this, read, side, asked](const RequestResult &result) {
            if (!result.ok() || !read->status.finish().isEmpty())
                return;
            side->command(
                "currentsong\n", [read](const MpdItem &item) { read->song.entries.add(item); },
                [this, read, asked](const RequestResult &result) {
                    if (!result.ok() || !waits.holds(asked) || !session->isReady() ||
                        !read->song.entries.finish().isEmpty())
                        return;
                    const MpdEntity *entity = read->song.first;
                    const bool isSong = entity != nullptr && entity->kind == MpdEntitySong;
                    polling->showRead(read->status.status(), isSong ? entity->song : nullptr);
                });
        });
}
