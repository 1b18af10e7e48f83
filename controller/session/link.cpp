#include "controller/session/link.h"

#include <QElapsedTimer>
#include <cmath>
#include <memory>

#include "controller/session/linkopening.h"
#include "controller/session/linkrequest.h"
#include "controller/session/serverrecord.h"
#include "controller/session/socketwatch.h"
#include "protocol/opening.h"
#include "protocol/queue.h"

static const MpdRequestHandlers handlers = {&LinkRequest::onItem, &Link::onDone, &Link::onCompose};

Link::Link(QObject *parent)
    : QObject(parent), opening(new LinkOpening(this)), socket(new SocketWatch(this))
{
    timeoutTimer.setSingleShot(true);
    timeoutTimer.setTimerType(Qt::PreciseTimer);
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    setTimeout(timeoutSeconds);
    connect(opening, &LinkOpening::connecting, this, [this] { setState(Connecting); });
    connect(opening, &LinkOpening::awaitingGreeting, this, [this] { setState(Greeting); });
    connect(opening, &LinkOpening::greeted, this, &Link::greeted);
    connect(opening, &LinkOpening::failed, this, &Link::failOpen);
    connect(socket, &SocketWatch::readable, this, &Link::readable);
    connect(socket, &SocketWatch::writable, this, &Link::writable);
    connect(&timeoutTimer, &QTimer::timeout, this, &Link::timedOut);
    connect(&sliceTimer, &QTimer::timeout, this, &Link::readable);
}

Link::~Link()
{
    // Nobody hears of the requests of a link that goes away.
    dying = true;
    endWith(LinkFailure(), false);
    dispatching = 0;
    afterDispatch();
}

bool Link::allows(State state, Action action)
{
    switch (action) {
    case Open:
        return state == Disconnected;
    case Close:
        return state != Disconnected;
    case Queue:
        // An attempt under way takes requests for when it is done.
        return state != Disconnected;
    case Send:
        return state == Ready;
    }
    return false;
}

void Link::setTimeout(double seconds)
{
    timeoutSeconds = seconds;
    timeoutTimer.setInterval(qMax(1, (int)std::ceil(seconds * 1000.0)));
    opening->setTimeout(timeoutTimer.interval());
    if (conn != nullptr)
        mpdSetTimeout(conn, (float)seconds);
}

void Link::open(const QString &hostName, int portNumber, const QString &secret)
{
    if (!allows(current, Open))
        return;
    host = hostName.toUtf8();
    port = portNumber;
    password = secret;
    conn = mpdCreateConnection((float)timeoutSeconds);
    conn->quiet = quiet ? 1 : 0;
    // Requests made while the attempt runs wait in the queue, held until the greeting.
    queue = mpdQueueNew(conn);
    mpdQueueHold(queue, true);
    mpdQueueSetDepth(queue, pipelining ? 0 : 1);
    // On the side connection a line too long to read (a hostile or hand-made name) fails only
    // its read; the main connection keeps the blocking reader's rule.
    mpdQueueSkipLongLines(queue, pipelining);
    setState(LookingUp);
    opening->start(conn, host, port);
}

void Link::failOpen(LinkFailure::Stage stage, bool timedOut)
{
    LinkFailure failure;
    failure.result = RequestResult::ofConnection(conn);
    failure.stage = stage;
    failure.timedOut = timedOut;
    endWith(failure, true);
}

void Link::readable()
{
    if (current != Authenticating && current != Ready)
        return;
    // Something came: the wait for the next byte begins again.
    timeoutTimer.start();
    dispatch([this] {
        QElapsedTimer slice;
        slice.start();
        bool more;
        do
            more = mpdQueueOnReadable(queue, sliceBytes);
        while (more && current != Disconnected && slice.elapsed() < sliceMs);
        if (more && current != Disconnected)
            sliceTimer.start();
    });
}

void Link::writable()
{
    if (current != Authenticating && current != Ready)
        return;
    timeoutTimer.start();
    dispatch([this] { mpdQueueOnWritable(queue); });
}

void Link::timedOut()
{
    if (current != Authenticating && current != Ready)
        return;
    const int wants = mpdQueueWants(queue);
    if ((wants & MpdWantRead) != 0 && SocketWatch::ready(conn->socketFd, false)) {
        readable();
    } else if ((wants & MpdWantWrite) != 0 && SocketWatch::ready(conn->socketFd, true)) {
        writable();
    } else {
        dispatch([this] { mpdQueueTimeout(queue); });
    }
}

void Link::greeted()
{
    socket->watch(conn->socketFd);
    if (password.isEmpty()) {
        setState(Ready);
        announce = true;
    } else {
        setState(Authenticating);
        const QByteArray secret = password.toUtf8();
        auto *request = new LinkRequest(
            this, [secret](MpdConnection *c) { mpdSendPassword(c, secret.constData()); });
        request->password = true;
        // The password goes before the requests that waited for the attempt, on its own.
        mpdQueueRequest(queue, &handlers, request, MpdRequestFirst | MpdRequestAlone);
    }
    dispatch([this] { mpdQueueHold(queue, false); });
}

void Link::request(Sender send, ItemHandler item, DoneHandler done, bool binary)
{
    enqueue(new LinkRequest(this, std::move(send), QByteArray(), std::move(item), std::move(done)),
            binary ? MpdRequestBinary : 0);
}

void Link::command(const QByteArray &lines, ItemHandler item, DoneHandler done, bool binary)
{
    enqueue(new LinkRequest(this, nullptr, lines, std::move(item), std::move(done)),
            binary ? MpdRequestBinary : 0);
}

void Link::enqueue(LinkRequest *request, int flags)
{
    if (!allows(current, Queue)) {
        failLater(request);
        return;
    }
    failureLeft = false;
    // A request may end, freed, inside the queueing (left unsent): what it says is read first.
    const bool idle = request->idle;
    dispatch([&] {
        if (idle)
            waitingIdle = request; // its end forgets it
        if (mpdQueueRequest(queue, &handlers, request, flags) != 0) {
            waitingIdle = waitingIdle == request ? nullptr : waitingIdle;
            failLater(request);
            return;
        }
        if (!idle)
            interruptIdle();
    });
}

void Link::onDone(void *user, const MpdAnswer *answer)
{
    std::unique_ptr<LinkRequest> request(static_cast<LinkRequest *>(user));
    Link *link = request->link;
    if (link->waitingIdle == request.get())
        link->waitingIdle = nullptr;
    if (link->current == Disconnected) {
        if (!link->dying)
            link->failLater(request.release());
        return;
    }
    const RequestResult result = request->resultOf(*answer);
    if (link->record != nullptr && result.unknownCommand())
        link->record->learn(answer->lines, result);
    LinkFailure failure;
    failure.result = result;
    failure.notSent = answer->unsent;
    failure.stage = request->password ? LinkFailure::Password : LinkFailure::Exchange;
    // Every error but a refusal by the server ends the connection, unless the request leaves
    // it to the next one; what a refusal does is the flow's to decide, but for the password's.
    link->failureLeft = request->failureToNext && !result.ok() && !result.refused();
    if (!result.ok() && (!result.refused() || request->password) && !link->failureLeft &&
        !result.lineTooLong)
        link->endWith(failure, true);
    else if (request->password)
        link->announce = true;
    if (request->password && result.ok())
        link->setState(Ready);
    if (request->done != nullptr)
        request->done(result);
}

void Link::endWith(const LinkFailure &failure, bool signal)
{
    if (current == Disconnected)
        return;
    timeoutTimer.stop();
    sliceTimer.stop();
    opening->cancel();
    socket->drop();
    announce = false;
    failureLeft = false;
    setState(Disconnected);
    if (signal)
        emit failed(failure);
    // Every request still waiting hears that the connection is gone.
    dispatch([this] { mpdQueueFail(queue, MpdErrGeneral, "no connection"); });
}

template <typename Call> void Link::dispatch(Call call)
{
    ++dispatching;
    call();
    --dispatching;
    afterDispatch();
}

void Link::afterDispatch()
{
    if (dispatching != 0)
        return;
    if (current != Disconnected && mpdQueueClosed(queue) && !failureLeft) {
        // The queue closed on bytes that no request awaited, or a request met a failure left.
        LinkFailure failure;
        failure.result = RequestResult::ofConnection(conn);
        endWith(failure, true);
        return;
    }
    if (current == Disconnected) {
        waitingIdle = nullptr;
        mpdQueueFree(queue);
        queue = nullptr;
        mpdClose(conn);
        conn = nullptr;
        return;
    }
    if (announce) {
        announce = false;
        emit opened();
        if (current == Disconnected)
            return;
    }
    if (current != Ready && current != Authenticating)
        return;
    const int wants = mpdQueueWants(queue);
    socket->want((wants & MpdWantRead) != 0, (wants & MpdWantWrite) != 0);
    // A wait for change notices may last for hours: only its "noidle" has a time-out.
    if (wants == MpdWantNothing || (wants == MpdWantRead && isParked()))
        timeoutTimer.stop();
    else if (!timeoutTimer.isActive())
        timeoutTimer.start();
}

void Link::failLater(LinkRequest *request)
{
    std::shared_ptr<LinkRequest> owned(request);
    if (request->done == nullptr)
        return;
    ++failuresToTell;
    QTimer::singleShot(0, this, [this, owned] {
        --failuresToTell;
        owned->done(RequestResult::noConnection());
    });
}
