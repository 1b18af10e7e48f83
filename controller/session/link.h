// One connection to the server driven by the event loop: the socket adapter of the
// protocol's request queue, and the lifecycle of lookup, connect, greeting and password.
#ifndef KORVO_CONTROLLER_LINK_H
#define KORVO_CONTROLLER_LINK_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "controller/session/linkfailure.h"
#include "controller/session/requester.h"

class LinkOpening;
struct LinkRequest;
class SocketWatch;
class ServerRecord;
struct MpdAnswer;
struct MpdConnection;
struct MpdItem;
struct MpdQueue;

class Link : public QObject, public Requester
{
    Q_OBJECT
public:
    // The lifecycle of the link. What each state allows is decided in allows() alone.
    enum State { Disconnected, LookingUp, Connecting, Greeting, Authenticating, Ready };
    enum Action { Open, Close, Queue, Send };

    // A long answer is read in slices of about this many milliseconds, and the window is
    // redrawn and takes input between them. Each turn of the event loop has its own cost
    // (a view filled from the answer may lay itself out again), so a slice is not made
    // shorter than it needs to be.
    static const int sliceMs = 10;
    // Within a slice the bytes are handled this many at a time, the clock read between.
    static const size_t sliceBytes = 64 * 1024;

    explicit Link(QObject *parent = nullptr);
    ~Link() override;

    static bool allows(State state, Action action);
    State state() const { return current; }

    // Bounds every wait of the link that follows, at once for an open link.
    void setTimeout(double seconds);
    // A quiet link keeps the senders' echo lines off standard output.
    void setQuiet(bool on) { quiet = on; }
    // A pipelining link writes requests ahead of the answers; otherwise each command goes
    // out once the answer before it has ended, as the blocking exchanges wrote them.
    void setPipelining(bool on) { pipelining = on; }
    // Where the link notes the commands the server does not know; none by default.
    void setRecord(ServerRecord *serverRecord) { record = serverRecord; }

    // Begins an attempt; nothing happens unless the link is disconnected.
    void open(const QString &host, int port, const QString &password);
    // Closes the link, whatever it is doing, without a signal: requests still waiting fail
    // (later, with MpdErrGeneral), and the attempt under way is dropped.
    void close()
    {
        if (allows(current, Close))
            endWith(LinkFailure(), false);
    }
    // Ends the link with a failure that a flow saw (a refusal that ends the connection):
    // as close(), then failed().
    void fail(const LinkFailure &failure) { endWith(failure, true); }

    // No attempt under way, no request waiting or in flight.
    bool isIdle() const;

    // Requester.
    void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) override;
    void command(const QByteArray &lines, ItemHandler item, DoneHandler done,
                 bool binary = false) override;
    bool isReady() const override { return current == Ready; }
    void serverVersion(int version[3]) const override
    {
        for (int i = 0; i < 3; i++)
            version[i] = conn != nullptr ? conn->serverVersion[i] : 0;
    }
    void idle(const QByteArray &lines, ItemHandler item, DoneHandler done) override;
    bool knows(const char *command) const override;
    quint64 epoch() const override;
    // True while the link waits for change notices and nothing has ended the wait yet.
    bool isParked() const;
    void leaveUnread() override;
    // Marks the request being composed (defined beside the request, in linkrequest.cpp).
    void leaveFailureToNext() override;

    // The queue's handlers of a request's end, and of its turn to be written.
    static void onDone(void *user, const MpdAnswer *answer);
    static void onCompose(void *user, MpdConnection *conn);

signals:
    void opened();
    // The attempt or the open link ended by a failure; the link is disconnected already.
    void failed(const LinkFailure &failure);
    void stateChanged(int state);

private slots:
    void readable();
    void writable();
    void timedOut();

private:
    void setState(State state)
    {
        if (state != current)
            emit stateChanged(current = state);
    }
    void failOpen(LinkFailure::Stage stage, bool timedOut = false);
    void greeted();
    void enqueue(LinkRequest *request, int flags);
    void endWith(const LinkFailure &failure, bool signal);
    // Runs a call into the queue, whose handlers may end the link: the connection is
    // released, and the socket watched anew, once the call is over.
    template <typename Call> void dispatch(Call call);
    void afterDispatch();
    void failLater(LinkRequest *request);
    // Ends the wait for change notices, if one is under way, so that what waits behind it
    // can go.
    void interruptIdle();

    State current = Disconnected;
    QByteArray host;
    int port = 0;
    QString password;
    double timeoutSeconds = 1.0;
    bool quiet = false;
    bool pipelining = false;
    bool dying = false;
    // A request's failure was left to the next request: the closed queue waits for it.
    bool failureLeft = false;
    // The link has become ready; opened() follows once the queue's handlers have returned,
    // so that what it makes waits behind the requests of the attempt.
    bool announce = false;
    ServerRecord *record = nullptr;
    // The wait for change notices while one is queued or under way.
    LinkRequest *waitingIdle = nullptr;

    MpdConnection *conn = nullptr;
    MpdQueue *queue = nullptr;
    LinkOpening *opening = nullptr;
    SocketWatch *socket = nullptr;
    QTimer timeoutTimer;
    QTimer sliceTimer;
    // Requests of a closed link whose failure is still to be told.
    int failuresToTell = 0;
    // Nonzero while the queue calls back; the connection is released only after.
    int dispatching = 0;
};

#endif
