#include "controller/session/linkrequest.h"

#include "protocol/queue.h"

void LinkRequest::onCompose(void *user, MpdConnection *conn)
{
    LinkRequest *request = static_cast<LinkRequest *>(user);
    if (request->send != nullptr)
        request->send(conn);
    else
        mpdSendCommand(conn, request->lines.constData());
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
    if (result.ok() && !unreadable.isEmpty()) {
        result.error = MpdErrGeneral;
        result.text = unreadable;
    }
    return result;
}
