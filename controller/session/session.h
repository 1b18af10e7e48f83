// The session with the server: the main connection and the side connection, their
// lifecycle, and the connection's lines on standard output.
#ifndef KORVO_CONTROLLER_SESSION_H
#define KORVO_CONTROLLER_SESSION_H

#include <QObject>
#include <QString>
#include <QTimer>

#include "controller/session/link.h"
#include "controller/session/serverrecord.h"

// How flows use it:
//  - session->main() and session->side() are Requesters. A flow queues a request with
//    request(sender, item, done): the sender writes the command lines with the protocol
//    client's senders when the request's turn comes; `item` sees each pair of the answer;
//    `done` comes once with the RequestResult. Requests on one connection are written and
//    answered in the order they were made. A request made from inside an item or done
//    handler goes ahead of everything that waits unwritten, so that a flow's chain of
//    exchanges (status, then currentsong, then playlistinfo) is not split by other commands.
//    A sender that decides on the state (play/pause) reads it when it runs, and may write
//    nothing: `done` then comes at once with "OK". A flow whose own reader stops before the
//    answer's end, as the blocking reader would, says so with leaveUnread().
//  - On the main connection every error but a refusal (ACK) ends the connection by itself,
//    with the report on standard output; `done` still comes, after it. What a refusal does
//    is the flow's choice: the commands the original controls send end the connection with
//    fail(result); the window's own added commands keep it and say why in the notice.
//  - The side connection is for reads no original control makes (covers, library, big
//    queues): it opens on its first request once the main connection is ready, with the
//    same address and password, prints nothing on standard output (not even the senders'
//    echoes), and closes with the main one or after a minute unused. Its failure ends it
//    alone and emits sideLost(); the main connection never notices. It writes its requests
//    ahead of their answers, while the main connection writes each after the answer before.
//  - Both connections note in one record the commands that the server refused as unknown
//    (requester->knows("readpicture")); the record, and its epoch, begin anew with every
//    attempt.
//  - connected() follows "Connect()", disconnected() follows "Disconnect()" (the user's
//    Disconnect or a failure), and failed() follows disconnected() when a failure ended the
//    connection or the attempt.
class Session : public QObject
{
    Q_OBJECT
public:
    using State = Link::State;
    // The connect attempt as the window sees it: from open() until the link is ready, then
    // until the window has read its first exchanges (settle()). The attempt owns the
    // connection until it is over.
    enum class Attempt { None, Opening, Settling };

    // The side connection closes after this long without a request: a server closes a
    // silent connection after a minute.
    static const int sideIdleMs = 50 * 1000;

    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // Where and how the next attempt goes; the open connection is left alone.
    void setServer(const QString &host, int port);
    void setPassword(const QString &password);
    // Bounds every wait from now on, the open connections' included.
    void setTimeout(double seconds);
    double timeout() const { return timeoutSeconds; }
    QString password() const { return serverPassword; }
    QString host() const { return serverHost; }
    int port() const { return serverPort; }

    State state() const { return mainLink->state(); }
    bool isReady() const { return mainLink->isReady(); }
    // True while the link is being opened.
    bool isAttempting() const;
    Attempt attempt() const { return attemptState; }
    // The attempt's first exchanges have been read: the attempt is over.
    void settle();
    // No attempt under way and no request waiting on either connection (a wait for change
    // notices aside).
    bool isIdle() const;

    // Begins an attempt, with "Trying to connect..."; false (and nothing printed) unless
    // disconnected.
    bool open();
    // Closes an open connection, with "Disconnect()"; false (and nothing printed) when
    // there is none. An attempt under way is not interrupted.
    bool close();
    // Ends the main connection because of a refusal that the flow does not survive: the
    // report, "Disconnect()", disconnected() and failed().
    void fail(const RequestResult &result);

    Requester *main() { return mainLink; }
    Requester *side();
    // What this connection has learnt of the server.
    ServerRecord &record() { return serverRecord; }

signals:
    void stateChanged(int state);
    void connected();
    void disconnected();
    void failed(const LinkFailure &failure);
    void sideLost(const LinkFailure &failure);

private slots:
    void mainOpened();
    void mainFailed(const LinkFailure &failure);
    void sideFailed(const LinkFailure &failure);
    void sideUnused();

private:
    class SideRequester;
    void shutSide();

    Link *mainLink = nullptr;
    Link *sideLink = nullptr;
    SideRequester *sideRequester = nullptr;
    QTimer sideIdle;
    ServerRecord serverRecord;
    Attempt attemptState = Attempt::None;
    QString serverHost;
    int serverPort = 0;
    QString serverPassword;
    double timeoutSeconds = 1.0;
};

#endif
