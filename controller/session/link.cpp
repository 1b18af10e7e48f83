#include "controller/session/link.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "controller/session/hostlookup.h"
#include "protocol/opening.h"
#include "protocol/queue.h"

struct Link::Job {
    Link *link = nullptr;
    // Either a sender, or literal lines.
    Sender send;
    QByteArray lines;
    ItemHandler item;
    DoneHandler done;
    bool binary = false;
    // The password of the attempt, which decides the attempt rather than a flow.
    bool password = false;
    // The error of the first line that was neither a pair nor an answer's end: the blocking
    // readers stop there and report it, so the request ends with it.
    QByteArray unreadable;
    // Its failure is left for the next request to meet (see leaveFailureToNext).
    bool failureToNext = false;
};

static const MpdRequestHandlers jobHandlers = {&Link::onItem, &Link::onDone};

// A request's answer when the link went away before it came.
static RequestResult noConnection()
{
    RequestResult result;
    result.error = MpdErrGeneral;
    result.text = QByteArrayLiteral("no connection");
    return result;
}

Link::Link(QObject *parent) : QObject(parent), lookup(new HostLookup(this))
{
    timeoutTimer.setSingleShot(true);
    timeoutTimer.setTimerType(Qt::PreciseTimer);
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    setTimeout(timeoutSeconds);
    connect(lookup, &HostLookup::found, this, &Link::lookedUp);
    connect(&timeoutTimer, &QTimer::timeout, this, &Link::timedOut);
    connect(&sliceTimer, &QTimer::timeout, this, &Link::continueSlice);
}

Link::~Link()
{
    // Nobody hears of the requests of a link that goes away.
    waiting.clear();
    inFlight.reset();
    teardown();
    if (releasePending)
        releaseConnection();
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
    host = hostName;
    hostUtf8 = hostName.toUtf8();
    port = portNumber;
    password = secret;
    conn = mpdCreateConnection((float)timeoutSeconds);
    setState(LookingUp);
    lookup->start(hostUtf8);
}

void Link::lookedUp(int result, const in_addr &address)
{
    if (current != LookingUp)
        return;
    if (mpdTakeLookup(conn, hostUtf8.constData(), result) != 0) {
        failOpen(LinkFailure::Lookup);
        return;
    }
    if (mpdStartConnect(conn, hostUtf8.constData(), port, &address) != 0) {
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
    failure.result = resultOf(conn);
    failure.stage = stage;
    failure.timedOut = timedOut;
    endWith(failure, true);
}

void Link::readable()
{
    if (current == Connecting || current == Greeting) {
        const int got = mpdReceiveGreeting(conn, hostUtf8.constData(), port);
        if (got < 0)
            failOpen(LinkFailure::Greeting);
        else if (got > 0)
            greeted();
        else
            timeoutTimer.start();
        return;
    }
    if (queue == nullptr || current == Disconnected)
        return;
    // Something came: the wait for the next byte begins again.
    timeoutTimer.start();
    ++dispatching;
    QElapsedTimer slice;
    slice.start();
    bool more;
    // A request that has ended lets the next one be written first.
    do
        more = mpdQueueOnReadable(queue, sliceBytes);
    while (more && current != Disconnected && !releasePending && inFlight != nullptr &&
           slice.elapsed() < sliceMs);
    --dispatching;
    if (more && current != Disconnected)
        sliceTimer.start();
    afterDispatch();
}

void Link::continueSlice()
{
    readable();
}

void Link::writable()
{
    if (current == Connecting) {
        // Connected (or refused, which the read of the greeting will tell).
        setState(Greeting);
        writeNotifier->setEnabled(false);
        return;
    }
    if (queue == nullptr || current == Disconnected)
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
            return;
        }
        mpdGreetingTimedOut(conn, hostUtf8.constData(), port);
        failOpen(LinkFailure::Greeting, true);
        return;
    }
    if (queue == nullptr || current == Disconnected)
        return;
    const int wants = mpdQueueWants(queue);
    if ((wants & MpdWantRead) != 0 && socketReady(false)) {
        readable();
        return;
    }
    if ((wants & MpdWantWrite) != 0 && socketReady(true)) {
        writable();
        return;
    }
    ++dispatching;
    mpdQueueTimeout(queue);
    --dispatching;
    afterDispatch();
}

void Link::greeted()
{
    queue = mpdQueueNew(conn);
    if (password.isEmpty()) {
        becomeReady();
        return;
    }
    setState(Authenticating);
    inFlight = std::make_shared<Job>();
    inFlight->link = this;
    inFlight->password = true;
    mpdQueueBegin(queue, &jobHandlers, inFlight.get(), false);
    mpdSendPassword(conn, password.toUtf8().constData());
    if (mpdQueueEnd(queue) != 0) {
        LinkFailure failure;
        failure.result = resultOf(conn);
        failure.stage = LinkFailure::Password;
        failure.notSent = !mpdQueueClosed(queue);
        inFlight.reset();
        endWith(failure, true);
        return;
    }
    watch();
}

void Link::becomeReady()
{
    setState(Ready);
    emit opened();
    if (dispatching == 0) {
        pump();
        watch();
    }
}

void Link::request(Sender send, ItemHandler item, DoneHandler done, bool binary)
{
    auto job = std::make_shared<Job>();
    job->link = this;
    job->send = std::move(send);
    job->item = std::move(item);
    job->done = std::move(done);
    job->binary = binary;
    enqueue(job);
}

void Link::command(const QByteArray &lines, ItemHandler item, DoneHandler done, bool binary)
{
    auto job = std::make_shared<Job>();
    job->link = this;
    job->lines = lines;
    job->item = std::move(item);
    job->done = std::move(done);
    job->binary = binary;
    enqueue(job);
}

void Link::enqueue(const JobPointer &job)
{
    if (!allows(current, Queue)) {
        failLater(job, noConnection());
        return;
    }
    if (chainAt >= 0 && chainAt <= (int)waiting.size())
        waiting.insert(waiting.begin() + chainAt++, job);
    else
        waiting.push_back(job);
    if (dispatching == 0) {
        pump();
        watch();
    }
}

// Runs a sender with standard output sent nowhere, for the quiet link.
static void runQuietly(const Requester::Sender &send, MpdConnection *conn)
{
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0)
        dup2(nowhere, STDOUT_FILENO);
    send(conn);
    fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (nowhere >= 0)
        close(nowhere);
}

void Link::pump()
{
    if (!allows(current, Send) || inFlight != nullptr || waiting.empty() || dispatching != 0)
        return;
    inFlight = waiting.front();
    waiting.pop_front();
    Job *job = inFlight.get();
    int queued;
    if (job->send == nullptr) {
        queued = mpdQueueCommand(queue, job->lines.constData(), &jobHandlers, job, job->binary);
    } else {
        mpdQueueBegin(queue, &jobHandlers, job, job->binary);
        if (quiet)
            runQuietly(job->send, conn);
        else
            job->send(conn);
        queued = mpdQueueEnd(queue);
    }
    if (queued == 0)
        return;

    // Nothing went out: the sender refused (a text with a line feed) or the link is gone.
    // Either ends the connection, as every error but a refusal by the server does.
    JobPointer failed = std::move(inFlight);
    LinkFailure failure;
    failure.result = resultOf(conn);
    failure.notSent = !mpdQueueClosed(queue);
    endWith(failure, true);
    failLater(failed, failure.result);
}

RequestResult Link::resultOf(const MpdConnection *connection) const
{
    RequestResult result;
    if (connection == nullptr)
        return noConnection();
    result.error = connection->error;
    result.text = QByteArray(connection->errorText);
    result.errorCode = connection->errorCode;
    result.errorAt = connection->errorAt;
    result.systemError = connection->systemError;
    if (result.error == MpdErrAck) {
        result.ackCode = connection->errorCode;
        result.ackAt = connection->errorAt;
    }
    return result;
}

void Link::onItem(void *user, const MpdItem *item)
{
    Job *job = static_cast<Job *>(user);
    switch (item->kind) {
    case MpdItemMalformed:
        if (job->unreadable.isEmpty())
            job->unreadable = (QByteArrayLiteral("error parsing: ") +
                               QByteArray(item->key, (int)item->keyLength) + ':' +
                               QByteArray(item->value, (int)item->valueLength))
                                  .left(MpdErrorTextSize - 1);
        return;
    case MpdItemNoColon:
        // Neither a pair nor an error, as the blocking reader takes it.
        return;
    default:
        break;
    }
    if (job->item == nullptr || !job->unreadable.isEmpty())
        return;
    Link *link = job->link;
    const int chainBefore = link->chainAt;
    link->chainAt = 0;
    job->item(*item);
    link->chainAt = chainBefore;
}

void Link::onDone(void *user, MpdConnection *conn)
{
    Job *job = static_cast<Job *>(user);
    job->link->finish(conn);
}

void Link::finish(MpdConnection *connection)
{
    JobPointer job = std::move(inFlight);
    if (job == nullptr)
        return;
    RequestResult result = resultOf(connection);
    if (result.ok() && !job->unreadable.isEmpty()) {
        result.error = MpdErrGeneral;
        result.text = job->unreadable;
    }

    if (job->password) {
        LinkFailure failure;
        failure.result = result;
        failure.stage = LinkFailure::Password;
        if (result.ok())
            becomeReady();
        else
            endWith(failure, true);
        return;
    }

    // Every error but a refusal by the server ends the connection; what a refusal does is
    // the flow's to decide. A failure left to the next request leaves the queue closed when
    // the stream broke, and the next request's send then fails with the report.
    if (!result.ok() && !result.refused() && !job->failureToNext) {
        LinkFailure failure;
        failure.result = result;
        endWith(failure, true);
    }
    if (job->done == nullptr)
        return;
    const int chainBefore = chainAt;
    chainAt = 0;
    job->done(result);
    chainAt = chainBefore;
}

void Link::close()
{
    if (!allows(current, Close))
        return;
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
    JobPointer flying = std::move(inFlight);
    std::deque<JobPointer> left;
    left.swap(waiting);
    teardown();
    if (signal)
        emit failed(failure);
    if (flying != nullptr && !flying->password)
        failLater(flying, noConnection());
    for (const JobPointer &job : left)
        failLater(job, noConnection());
}

void Link::teardown()
{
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
    chainAt = -1;
    setState(Disconnected);
    if (dispatching != 0)
        releasePending = true;
    else
        releaseConnection();
}

void Link::releaseConnection()
{
    releasePending = false;
    mpdQueueFree(queue);
    queue = nullptr;
    mpdClose(conn);
    conn = nullptr;
}

void Link::afterDispatch()
{
    if (dispatching != 0)
        return;
    if (releasePending) {
        releaseConnection();
        return;
    }
    pump();
    watch();
}

void Link::watch()
{
    if (queue == nullptr || current == Disconnected || readNotifier == nullptr)
        return;
    const int wants = mpdQueueWants(queue);
    readNotifier->setEnabled((wants & MpdWantRead) != 0);
    writeNotifier->setEnabled((wants & MpdWantWrite) != 0);
    if (wants == MpdWantNothing)
        timeoutTimer.stop();
    else if (!timeoutTimer.isActive())
        timeoutTimer.start();
}

void Link::failLater(const JobPointer &job, const RequestResult &result)
{
    if (job->done == nullptr)
        return;
    ++failuresToTell;
    QTimer::singleShot(0, this, [this, job, result] {
        --failuresToTell;
        job->done(result);
    });
}

bool Link::isIdle() const
{
    if (failuresToTell != 0 || sliceTimer.isActive())
        return false;
    if (current == Disconnected)
        return true;
    return current == Ready && inFlight == nullptr && waiting.empty();
}

void Link::leaveFailureToNext()
{
    if (inFlight != nullptr)
        inFlight->failureToNext = true;
}

void Link::serverVersion(int version[3]) const
{
    for (int i = 0; i < 3; i++)
        version[i] = conn != nullptr ? conn->serverVersion[i] : 0;
}
