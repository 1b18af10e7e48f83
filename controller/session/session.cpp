/*
 * Runs two links to one server: the main link, whose opening and failure decide whether the
 * session is connected, and a side link opened on demand for flows that use side(). An attempt
 * goes from Opening to Settling when the main link opens, and to None once settle() is called or
 * the connection ends. Losing the main link shuts the side link too, while losing the side link is
 * only signalled. Both links share one server record.
 */
#include "controller/session/session.h"

#include "controller/session/diagnostics.h"

// The side connection as a flow sees it: opened on the first request that needs it.
class Session::SideRequester : public Requester
{
public:
    explicit SideRequester(Session *session) : session(session) {}

    void request(Sender send, ItemHandler item, DoneHandler done, bool binary) override
    {
        prepare();
        session->sideLink->request(std::move(send), std::move(item), std::move(done), binary);
    }
    void command(const QByteArray &lines, ItemHandler item, DoneHandler done, bool binary) override
    {
        prepare();
        session->sideLink->command(lines, std::move(item), std::move(done), binary);
    }
    void idle(const QByteArray &lines, ItemHandler item, DoneHandler done) override
    {
        prepare();
        session->sideLink->idle(lines, std::move(item), std::move(done));
    }
    // Readiness and version come from the main link, for the side link may still be closed when a
    // flow asks.
    bool isReady() const override { return session->isReady(); }
    void serverVersion(int version[3]) const override { session->mainLink->serverVersion(version); }
    bool knows(const char *command) const override { return session->sideLink->knows(command); }
    quint64 epoch() const override { return session->sideLink->epoch(); }
    void leaveUnread() override { session->sideLink->leaveUnread(); }

private:
    // Without a main connection the side link stays closed, and the request fails there.
    void prepare()
    {
        if (!session->isReady())
            return;
        // Each request starts the countdown anew, so the side link is considered for closing only
        // after a full interval without one.
        session->sideIdle.start();
        if (Link::allows(session->sideLink->state(), Link::Open))
            session->sideLink->open(session->serverHost, session->serverPort,
                                    session->serverPassword);
    }

    Session *session;
};

Session::Session(QObject *parent)
    : QObject(parent), mainLink(new Link(this)), sideLink(new Link(this)),
      sideRequester(new SideRequester(this))
{
    sideLink->setQuiet(true);
    sideLink->setPipelining(true);
    // With one record for both, a command found unknown on either link is off for both, and their
    // epochs agree.
    mainLink->setRecord(&serverRecord);
    sideLink->setRecord(&serverRecord);
    sideIdle.setSingleShot(true);
    sideIdle.setInterval(sideIdleMs);
    connect(&sideIdle, &QTimer::timeout, this, &Session::sideUnused);
    connect(mainLink, &Link::opened, this, &Session::mainOpened);
    connect(mainLink, &Link::failed, this, &Session::mainFailed);
    connect(mainLink, &Link::stateChanged, this, &Session::stateChanged);
    connect(sideLink, &Link::failed, this, &Session::sideFailed);
}

Session::~Session()
{
    // The requester is no QObject, so no parent deletes it.
    delete sideRequester;
}

void Session::setServer(const QString &host, int port)
{
    // Only stored: open() and prepare() read the values when they next open a link.
    serverHost = host;
    serverPort = port;
}

void Session::setPassword(const QString &password)
{
    serverPassword = password;
}

void Session::setTimeout(double seconds)
{
    timeoutSeconds = seconds;
    mainLink->setTimeout(seconds);
    sideLink->setTimeout(seconds);
}

bool Session::isAttempting() const
{
    const State now = state();
    return now != Link::Disconnected && now != Link::Ready;
}

bool Session::isIdle() const
{
    // A side connection that waits for change notices has nothing left to do.
    return mainLink->isIdle() && (sideLink->isIdle() || sideLink->isParked());
}

bool Session::open()
{
    if (!Link::allows(mainLink->state(), Link::Open))
        return false;
    Diagnostics::tryingToConnect();
    // Done before the link opens, so answers from the earlier connection are stale even if this
    // attempt fails.
    serverRecord.begin();
    attemptState = Attempt::Opening;
    mainLink->open(serverHost, serverPort, serverPassword);
    return true;
}

void Session::settle()
{
    // Does nothing while the link is still opening or when no attempt runs.
    if (attemptState == Attempt::Settling)
        attemptState = Attempt::None;
}

bool Session::close()
{
    // An attempt under way is not ended here: the call returns false and changes nothing.
    if (!mainLink->isReady())
        return false;
    mainLink->close();
    shutSide();
    attemptState = Attempt::None;
    Diagnostics::disconnected();
    emit disconnected();
    return true;
}

void Session::fail(const RequestResult &result)
{
    // The stage keeps its default, Exchange, so duringOpen() is false for a failure that a caller
    // reports this way.
    LinkFailure failure;
    failure.result = result;
    mainLink->fail(failure);
}

Requester *Session::side()
{
    // The same object serves every connection and stays the session's; callers must not delete it.
    return sideRequester;
}

void Session::mainOpened()
{
    attemptState = Attempt::Settling;
    Diagnostics::connected();
    emit connected();
}

void Session::mainFailed(const LinkFailure &failure)
{
    Diagnostics::errorReport(failure.result);
    shutSide();
    // Set before the signals, so that their listeners no longer see an attempt. disconnected()
    // goes out ahead of failed(), whose listeners therefore find the side link already shut.
    attemptState = Attempt::None;
    Diagnostics::disconnected();
    emit disconnected();
    emit failed(failure);
}

void Session::shutSide()
{
    // Stopped first, so that sideUnused() does not come later for a link that was shut here.
    sideIdle.stop();
    sideLink->close();
}

void Session::sideFailed(const LinkFailure &failure)
{
    sideIdle.stop();
    emit sideLost(failure);
}

void Session::sideUnused()
{
    // A link with requests still unanswered is kept, and looked at again after another full
    // interval.
    if (sideLink->isIdle())
        sideLink->close();
    else
        sideIdle.start();
}
