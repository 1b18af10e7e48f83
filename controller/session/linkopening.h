// The steps of an attempt before any request: the lookup on a thread of its own, then the
// non-blocking connect and the greeting under one time-out, as in the blocking open.
#ifndef KORVO_CONTROLLER_LINKOPENING_H
#define KORVO_CONTROLLER_LINKOPENING_H

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <netinet/in.h>

#include "controller/session/linkfailure.h"

class HostLookup;
class SocketWatch;
struct MpdConnection;

class LinkOpening : public QObject
{
    Q_OBJECT
public:
    explicit LinkOpening(QObject *parent = nullptr);

    // Begins with the lookup of `host`; every step works on the record `conn`, which stays
    // the caller's, and leaves its error there when it fails.
    void start(MpdConnection *conn, const QByteArray &host, int port);
    // Drops the attempt under way; nothing more is signalled.
    void cancel();
    // Bounds the wait for the connect and the greeting together.
    void setTimeout(int milliseconds) { timer.setInterval(milliseconds); }

signals:
    // The host was found and the connect is under way.
    void connecting();
    // The connect has finished (or was refused, which the greeting's read tells).
    void awaitingGreeting();
    // The greeting was read: the connection is open, the bytes after it in its buffer.
    void greeted();
    void failed(LinkFailure::Stage stage, bool timedOut);

private slots:
    void lookedUp(int result, const in_addr &address);
    void readable();
    void writable();
    void timedOut();

private:
    void stop();
    void fail(LinkFailure::Stage stage, bool timedOut = false);

    HostLookup *lookup = nullptr;
    QTimer timer;
    // Set once the connect is known to have completed: the socket became writable, or the
    // greeting's bytes came first.
    bool connectDone = false;
    SocketWatch *socket = nullptr;
    MpdConnection *conn = nullptr;
    QByteArray host;
    int port = 0;
};

#endif
