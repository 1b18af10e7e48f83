// The change-notice wait of a link: a request that goes out alone, that any later request
// ends with "noidle" first, and that ends unwritten when others were queued behind it.
#include "controller/session/link.h"
#include "controller/session/linkrequest.h"
#include "protocol/queue.h"

void Link::idle(const QByteArray &lines, ItemHandler item, DoneHandler done)
{
    auto *request = new LinkRequest(this, nullptr, lines, std::move(item), std::move(done));
    request->idle = true;
    // Alone: nothing else goes out while the server waits, for mopidy closes a connection
    // that sends another command then.
    enqueue(request, MpdRequestAlone);
}

void Link::interruptIdle()
{
    if (!isParked())
        return;
    waitingIdle->interrupted = true;
    mpdQueueInterrupt(queue, "noidle\n");
}

bool Link::isParked() const
{
    return waitingIdle != nullptr && waitingIdle->written && !waitingIdle->interrupted;
}

void Link::onCompose(void *user, MpdConnection *conn)
{
    LinkRequest *request = static_cast<LinkRequest *>(user);
    if (request->idle) {
        // Requests made after the wait was queued go first: the wait ends at once, unwritten.
        if (mpdQueuePending(request->link->queue) > 1)
            return;
        request->written = true;
    }
    LinkRequest::onCompose(user, conn);
}
