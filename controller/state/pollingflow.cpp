#include "controller/state/pollingflow.h"

#include <memory>

#include "controller/queue/playlistqueue.h"
#include "controller/session/session.h"
#include "controller/state/answers.h"
#include "controller/state/serverstate.h"

PollingFlow::PollingFlow(Session *session, ServerState *state, QObject *parent)
    : QObject(parent), session(session), state(state)
{
    connect(&timer, &QTimer::timeout, this, &PollingFlow::tick);
    // The window builds the flow right after the display and before every other reader of
    // the state: the playlist's read is asked for ahead of what they ask at the same status.
    connect(state, &ServerState::statusChanged, this, &PollingFlow::followQueue);
}

void PollingFlow::start()
{
    forgetVersion = true;
    tick();
    if (timed)
        timer.start(intervalMs);
}

void PollingFlow::setTimed(bool on)
{
    timed = on;
    if (!on)
        timer.stop();
    else if (session->isReady() && !timer.isActive())
        timer.start(intervalMs);
}

void PollingFlow::showRead(const MpdStatus &status, const MpdSong *song)
{
    state->takeStatus(status);
    state->takeCurrentSong(song);
}

bool PollingFlow::survived(const RequestResult &result, const QByteArray &unreadable)
{
    if (result.refused()) {
        session->fail(result);
        return false;
    }
    if (!result.ok())
        return false;
    if (unreadable.isEmpty())
        return true;
    RequestResult failure = result;
    failure.error = MpdErrGeneral;
    failure.text = unreadable;
    session->fail(failure);
    return false;
}

void PollingFlow::tick()
{
    // A tick after a disconnect ends the polling.
    if (!session->isReady()) {
        timer.stop();
        return;
    }
    if (ticking)
        return;
    ticking = true;
    auto answer = std::make_shared<StatusAnswer>();
    session->main()->request(
        mpdSendStatus, [answer](const MpdItem &item) { answer->add(item); },
        [this, answer](const RequestResult &result) { statusRead(*answer, result); });
}

void PollingFlow::endTick()
{
    ticking = false;
    emit tickEnded();
}

void PollingFlow::statusRead(const StatusAnswer &answer, const RequestResult &result)
{
    // At a line without a colon the blocking read of the status stops, and what follows,
    // the answer's end included, stays unread: the status holds what came before it, and the
    // next command is refused (and the connection ends with the report).
    const bool unread = answer.leftUnread();
    if (unread)
        session->main()->leaveUnread();
    const RequestResult read = unread && result.refused() ? RequestResult() : result;
    if (!survived(read, read.ok() ? answer.finish() : QByteArray())) {
        endTick();
        return;
    }
    state->takeStatus(answer.status());

    auto reply = std::make_shared<SongReply>();
    session->main()->request(
        mpdSendCurrentSong, [reply](const MpdItem &item) { reply->entries.add(item); },
        [this, reply](const RequestResult &result) {
            const QByteArray error = result.ok() ? reply->entries.finish() : QByteArray();
            MpdEntity *entity = reply->first;
            reply->first = nullptr;
            songRead(entity, error, result);
        });
}

void PollingFlow::songRead(MpdEntity *entity, const QByteArray &error, const RequestResult &result)
{
    if (!survived(result, error)) {
        mpdReleaseEntity(entity);
        endTick();
        return;
    }
    const bool songIsCurrent = entity != nullptr && entity->kind == MpdEntitySong;
    // The display paints what the state signals; the playlist follows before the other
    // readers hear of the status, so that its read goes out first.
    rebuilding = false;
    state->takeCurrentSong(songIsCurrent ? entity->song : nullptr);
    mpdReleaseEntity(entity);
    if (!rebuilding)
        endTick();
}

// Connected ahead of every other reader of the state, right after the display.
void PollingFlow::followQueue()
{
    if (!ticking)
        return;
    const MpdStatus &status = state->status();
    // Above its threshold the queue keeps the view with windowed reads on the side
    // connection; the whole read below then stays off the main one.
    const bool windowed =
        queue != nullptr && queue->followStatus(status.playlistLength, status.playlistVersion,
                                                state->currentPosition(), state->currentId());
    if (windowed)
        knownPlaylistVersion = status.playlistVersion;
    if (!windowed && status.playlistVersion != knownPlaylistVersion) {
        rebuilding = true;
        rebuild([this] { endTick(); });
        knownPlaylistVersion = status.playlistVersion;
    }
    // The first tick after a connect builds the view again at the next one.
    if (forgetVersion) {
        forgetVersion = false;
        knownPlaylistVersion = 0;
    }
}

void PollingFlow::updatePlaylist()
{
    rebuild([] {});
}

void PollingFlow::rebuild(const std::function<void()> &after)
{
    if (queue == nullptr || !session->isReady()) {
        after();
        return;
    }
    queue->readWhole([this, after](const RequestResult &result, const QByteArray &unreadable) {
        // No error test follows the read, as on the blocking path: the entries read so far
        // stay, a stream that broke is met by the next exchange, and a refusal or an
        // unreadable line part-way goes unreported. An answer whose first line starts no
        // entry stops the entity reader there, with the rest of it unread: the next command
        // is refused then.
        if (!unreadable.isEmpty())
            session->main()->leaveUnread();
        queue->endWholeRead(result.ok() && unreadable.isEmpty() ? state->status().playlistVersion
                                                                : -1);
        after();
    });
}
