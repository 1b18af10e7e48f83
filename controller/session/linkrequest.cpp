/*
 * Writes a request's lines when its turn comes, checks the items of its answer, and tells whether
 * a link has work left. While a sender runs, composing points at its request, which is how
 * leaveFailureToNext() finds the one to mark. onItem() keeps the first malformed line, and
 * resultOf() later turns it into the request's error.
 */
#include "controller/session/linkrequest.h"

#include "controller/session/link.h"
#include "controller/session/serverrecord.h"
#include "protocol/queue.h"

LinkRequest *LinkRequest::composing = nullptr;

void LinkRequest::onCompose(void *user, MpdConnection *conn)
{
    LinkRequest *request = static_cast<LinkRequest *>(user);
    // Saved and put back, so that a compose run inside another leaves the outer request current
    // again.
    LinkRequest *outer = composing;
    composing = request;
    if (request->send != nullptr)
        request->send(conn);
    else
        mpdSendCommand(conn, request->lines.constData());
    composing = outer;
}

bool Link::isIdle() const
{
    // Either of these counts as work left, even on a disconnected link.
    if (failuresToTell != 0 || sliceTimer.isActive())
        return false;
    if (current == Disconnected)
        return true;
    return current == Ready && !announce && mpdQueuePending(queue) == 0;
}

bool Link::knows(const char *command) const
{
    return record == nullptr || record->knows(command);
}

quint64 Link::epoch() const
{
    return record == nullptr ? 0 : record->epoch();
}

void Link::leaveUnread()
{
    if (queue != nullptr)
        mpdQueueLeaveUnread(queue);
}

void Link::leaveFailureToNext()
{
    // Outside a sender, or within one of another link's request, nothing is marked.
    if (LinkRequest::composing != nullptr && LinkRequest::composing->link == this)
        LinkRequest::composing->failureToNext = true;
}

void LinkRequest::onItem(void *user, const MpdItem *item)
{
    LinkRequest *request = static_cast<LinkRequest *>(user);
    if (item->kind == MpdItemMalformed && request->unreadable.isEmpty())
        request->unreadable =
            (QByteArrayLiteral("error parsing: ") + QByteArray(item->key, (int)item->keyLength) +
             ':' + QByteArray(item->value, (int)item->valueLength))
                .left(MpdErrorTextSize - 1);
    // A line without a colon is neither a pair nor an error, as the blocking reader takes it;
    // the flow's own reader decides whether its reading ends there.
    if (item->kind == MpdItemMalformed || request->item == nullptr ||
        !request->unreadable.isEmpty())
        return;
    request->item(*item);
}

RequestResult LinkRequest::resultOf(const MpdAnswer &answer) const
{
    RequestResult result = RequestResult::ofAnswer(answer);
    // A refusal or a broken link keeps its own error; only an answer that ended well is turned
    // into a failure.
    if (result.ok() && !unreadable.isEmpty()) {
        result.error = MpdErrGeneral;
        result.text = unreadable;
    }
    return result;
}
