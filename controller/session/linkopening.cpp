/*
 * Drives one connection attempt as a chain of events: the lookup's result starts the connect, a
 * writable socket ends it, and readable data feeds the greeting. A non-null conn marks an attempt
 * under way. Success, failure and cancel all clear it, so the slots that test it ignore events
 * that arrive late.
 */
#include "controller/session/linkopening.h"

#include "controller/session/hostlookup.h"
#include "controller/session/socketwatch.h"
#include "protocol/opening.h"

LinkOpening::LinkOpening(QObject *parent)
    : QObject(parent), lookup(new HostLookup(this)), socket(new SocketWatch(this))
{
    connect(socket, &SocketWatch::readable, this, &LinkOpening::readable);
    connect(socket, &SocketWatch::writable, this, &LinkOpening::writable);
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(lookup, &HostLookup::found, this, &LinkOpening::lookedUp);
    connect(&timer, &QTimer::timeout, this, &LinkOpening::timedOut);
}

void LinkOpening::start(MpdConnection *connection, const QByteArray &hostName, int portNumber)
{
    // An attempt still under way is dropped without a signal before the new record is taken.
    stop();
    conn = connection;
    host = hostName;
    port = portNumber;
    lookup->start(host);
}

void LinkOpening::cancel()
{
    stop();
    conn = nullptr;
}

void LinkOpening::stop()
{
    timer.stop();
    lookup->cancel();
    socket->drop();
}

void LinkOpening::fail(LinkFailure::Stage stage, bool timedOut)
{
    stop();
    // Cleared before the signal, so that a slot which calls start() from failed() keeps the record
    // it sets.
    conn = nullptr;
    emit failed(stage, timedOut);
}

void LinkOpening::lookedUp(int result, const in_addr &address)
{
    if (conn == nullptr)
        return;
    if (mpdTakeLookup(conn, host.constData(), result) != 0) {
        fail(LinkFailure::Lookup);
        return;
    }
    if (mpdStartConnect(conn, host.constData(), port, &address) != 0) {
        fail(LinkFailure::Connect);
        return;
    }
    socket->watch(conn->socketFd);
    connectDone = false;
    emit connecting();
    // The time-out runs from here; the lookup before it is not bounded by this timer.
    timer.start();
}

void LinkOpening::writable()
{
    if (connectDone)
        return;
    connectDone = true;
    socket->want(true, false);
    emit awaitingGreeting();
}

void LinkOpening::readable()
{
    if (conn == nullptr)
        return;
    // A server that greets at once can make the socket readable in the same turn as it
    // becomes writable, and the read may be told first: the connect completed all the same.
    if (!connectDone)
        writable();
    const int got = mpdReceiveGreeting(conn, host.constData(), port);
    if (got < 0) {
        fail(LinkFailure::Greeting);
    } else if (got > 0) {
        stop();
        conn = nullptr;
        emit greeted();
    } else {
        // The greeting is still incomplete: what has come earns the server another full interval.
        timer.start();
    }
}

void LinkOpening::timedOut()
{
    if (conn == nullptr)
        return;
    // The timer's event may be delivered ahead of a pending read, so bytes that have already
    // arrived are read instead of being reported as a time-out.
    if (SocketWatch::ready(conn->socketFd, false)) {
        readable();
        return;
    }
    mpdGreetingTimedOut(conn, host.constData(), port);
    fail(LinkFailure::Greeting, true);
}
