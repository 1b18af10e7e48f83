#include "controller/session/link.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <cmath>
#include <memory>
#include <poll.h>

#include "controller/session/hostlookup.h"
#include "controller/session/linkrequest.h"
#include "controller/session/serverrecord.h"
#include "protocol/opening.h"
#include "protocol/queue.h"

static const MpdRequestHandlers handlers = {&LinkRequest::onItem, &Link::onDone,
                                            &LinkRequest::onCompose};

Link::Link(QObject *parent) : QObject(parent), lookup(new HostLookup(this))
{
    timeoutTimer.setSingleShot(true);
    timeoutTimer.setTimerType(Qt::PreciseTimer);
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    setTimeout(timeoutSeconds);
    connect(lookup, &HostLookup::found, this, &Link::lookedUp);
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
    if (conn != nullptr)
        mpdSetTimeout(conn, (float)seconds);
}

void Link::setState(State state)
{
    if (state == current)
        return;
    current = state;
    emit stateChanged(state);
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
    setState(LookingUp);
    lookup->start(host);
}

void Link::lookedUp(int result, const in_addr &address)
{
    if (current != LookingUp)
        return;
    if (mpdTakeLookup(conn, host.constData(), result) != 0) {
        failOpen(LinkFailure::Lookup);
        return;
    }
    if (mpdStartConnect(conn, host.constData(), port, &address) != 0) {
        failOpen(LinkFailure::Connect);
        return;
    }
    readNotifier = new QSocketNotifier(conn->socketFd, QSocketNotifier::Read, this);
    writeNotifier = new QSocketNotifier(conn->socketFd, QSocketNotifier::Write, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &Link::readable);
    connect(writeNotifier, &QSocketNotifier::activated, this, &Link::writable);
    setState(Connecting);
    // The connect and the greeting share one time-out, as in the blocking open.
    timeoutTimer.start();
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
    if (current == Connecting || current == Greeting) {
        const int got = mpdReceiveGreeting(conn, host.constData(), port);
        if (got < 0)
            failOpen(LinkFailure::Greeting);
        else if (got > 0)
            greeted();
        else
            timeoutTimer.start();
        return;
    }
    if (current == Disconnected || current == LookingUp)
        return;
    // Something came: the wait for the next byte begins again.
    timeoutTimer.start();
    ++dispatching;
    QElapsedTimer slice;
    slice.start();
    bool more;
    do
        more = mpdQueueOnReadable(queue, sliceBytes);
    while (more && current != Disconnected && slice.elapsed() < sliceMs);
    --dispatching;
    if (more && current != Disconnected)
        sliceTimer.start();
    afterDispatch();
}

void Link::writable()
{
    if (current == Connecting) {
        // Connected (or refused, which the read of the greeting will tell).
        setState(Greeting);
        writeNotifier->setEnabled(false);
        return;
    }
    if (current == Disconnected || current == LookingUp || current == Greeting)
        return;
    timeoutTimer.start();
    ++dispatching;
    mpdQueueOnWritable(queue);
    --dispatching;
    afterDispatch();
}

// Whether the socket is ready now, without waiting: a time-out that fires while the event
// loop had other work may find bytes that have come meanwhile.
bool Link::socketReady(bool forWriting) const
{
    if (conn == nullptr || conn->socketFd < 0)
        return false;
    pollfd wait = {conn->socketFd, (short)(forWriting ? POLLOUT : POLLIN), 0};
    return poll(&wait, 1, 0) > 0 && (wait.revents & (forWriting ? POLLOUT : POLLIN)) != 0;
}

void Link::timedOut()
{
    if (current == Connecting || current == Greeting) {
        if (socketReady(false)) {
            readable();
        } else {
            mpdGreetingTimedOut(conn, host.constData(), port);
            failOpen(LinkFailure::Greeting, true);
        }
        return;
    }
    if (current == Disconnected || current == LookingUp)
        return;
    const int wants = mpdQueueWants(queue);
    if ((wants & MpdWantRead) != 0 && socketReady(false)) {
        readable();
    } else if ((wants & MpdWantWrite) != 0 && socketReady(true)) {
        writable();
    } else {
        ++dispatching;
        mpdQueueTimeout(queue);
        --dispatching;
        afterDispatch();
    }
}

void Link::greeted()
{
    if (password.isEmpty()) {
        setState(Ready);
        announce = true;
    } else {
        setState(Authenticating);
        const QByteArray secret = password.toUtf8();
        LinkRequest *request = new LinkRequest(
            this, [secret](MpdConnection *c) { mpdSendPassword(c, secret.constData()); }, "");
        request->password = true;
        // The password goes before the requests that waited for the attempt, on its own.
        mpdQueueRequest(queue, &handlers, request, MpdRequestFirst | MpdRequestAlone);
    }
    ++dispatching;
    mpdQueueHold(queue, false);
    --dispatching;
    afterDispatch();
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
    ++dispatching;
    const int queued = mpdQueueRequest(queue, &handlers, request, flags);
    --dispatching;
    if (queued != 0)
        failLater(request);
    afterDispatch();
}

void Link::onDone(void *user, const MpdAnswer *answer)
{
    LinkRequest *request = static_cast<LinkRequest *>(user);
    Link *link = request->link;
    if (link->current == Disconnected) {
        if (link->dying)
            delete request;
        else
            link->failLater(request);
        return;
    }
    std::unique_ptr<LinkRequest> owned(request);
    link->finish(request, *answer);
}

void Link::finish(LinkRequest *request, const MpdAnswer &answer)
{
    RequestResult result = RequestResult::ofAnswer(answer);
    if (result.ok() && !request->unreadable.isEmpty()) {
        result.error = MpdErrGeneral;
        result.text = request->unreadable;
    }
    if (record != nullptr && result.unknownCommand())
        record->learn(answer.lines, result);
    LinkFailure failure;
    failure.result = result;
    failure.notSent = answer.unsent;
    if (request->password) {
        failure.stage = LinkFailure::Password;
        if (result.ok()) {
            setState(Ready);
            announce = true;
        } else {
            endWith(failure, true);
        }
        return;
    }
    // Every error but a refusal by the server ends the connection; what a refusal does is
    // the flow's to decide.
    if (!result.ok() && !result.refused())
        endWith(failure, true);
    if (request->done != nullptr)
        request->done(result);
}

void Link::close()
{
    if (allows(current, Close))
        endWith(LinkFailure(), false);
}

void Link::fail(const LinkFailure &failure)
{
    endWith(failure, true);
}

void Link::endWith(const LinkFailure &failure, bool signal)
{
    if (current == Disconnected)
        return;
    timeoutTimer.stop();
    sliceTimer.stop();
    lookup->cancel();
    // The notifiers may be the ones calling now; they go once the event loop is back.
    for (QSocketNotifier *notifier : {readNotifier, writeNotifier}) {
        if (notifier != nullptr) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    readNotifier = nullptr;
    writeNotifier = nullptr;
    announce = false;
    setState(Disconnected);
    if (signal)
        emit failed(failure);
    // Every request still waiting hears that the connection is gone.
    ++dispatching;
    if (queue != nullptr)
        mpdQueueFail(queue, MpdErrGeneral, "no connection");
    --dispatching;
    afterDispatch();
}

void Link::afterDispatch()
{
    if (dispatching != 0)
        return;
    if (current != Disconnected && mpdQueueClosed(queue)) {
        // The queue closed on bytes that no request awaited.
        LinkFailure failure;
        failure.result = RequestResult::ofConnection(conn);
        endWith(failure, true);
        return;
    }
    if (current == Disconnected) {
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
    readNotifier->setEnabled((wants & MpdWantRead) != 0);
    writeNotifier->setEnabled((wants & MpdWantWrite) != 0);
    if (wants == MpdWantNothing)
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

bool Link::isIdle() const
{
    if (failuresToTell != 0 || sliceTimer.isActive())
        return false;
    if (current == Disconnected)
        return true;
    return current == Ready && !announce && mpdQueuePending(queue) == 0;
}

void Link::serverVersion(int version[3]) const
{
    for (int i = 0; i < 3; i++)
        version[i] = conn != nullptr ? conn->serverVersion[i] : 0;
}

bool Link::knows(const char *command) const
{
    return record == nullptr || record->knows(command);
}

void Link::leaveUnread()
{
    if (queue != nullptr)
        mpdQueueLeaveUnread(queue);
}
