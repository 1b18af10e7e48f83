// One connection to the server driven by the event loop: lookup, non-blocking connect,
// greeting and password, then requests answered in order through the protocol's queue.
#ifndef KORVO_CONTROLLER_LINK_H
#define KORVO_CONTROLLER_LINK_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <netinet/in.h>

#include "controller/session/requester.h"

class HostLookup;
class QSocketNotifier;
struct MpdConnection;
struct MpdQueue;

// Why a link ended: the error as the report prints it, and what the link was doing, so that
// the notice can be chosen by cause rather than by the error's words.
struct LinkFailure {
    enum Stage { Lookup, Connect, Greeting, Password, Exchange };
    RequestResult result;
    Stage stage = Exchange;
    // The wait for the greeting ran out.
    bool timedOut = false;
    // A command was refused before it reached the wire (a text holding a line feed).
    bool notSent = false;

    bool duringOpen() const { return stage != Exchange; }
};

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

    // Begins an attempt; nothing happens unless the link is disconnected.
    void open(const QString &host, int port, const QString &password);
    // Closes the link, whatever it is doing, without a signal: requests still waiting fail
    // (later, with MpdErrGeneral), and the attempt under way is dropped.
    void close();
    // Ends the link with a failure that a flow saw (a refusal that ends the connection):
    // as close(), then failed().
    void fail(const LinkFailure &failure);

    // No attempt under way, no request waiting or in flight.
    bool isIdle() const;

    // Requester.
    void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) override;
    void command(const QByteArray &lines, ItemHandler item, DoneHandler done,
                 bool binary = false) override;
    bool isReady() const override { return current == Ready; }
    void serverVersion(int version[3]) const override;
    void leaveFailureToNext() override;

    // The queue's callbacks for a request's items and its end.
    static void onItem(void *user, const MpdItem *item);
    static void onDone(void *user, MpdConnection *conn);

signals:
    void opened();
    // The attempt or the open link ended by a failure; the link is disconnected already.
    void failed(const LinkFailure &failure);
    void stateChanged(int state);

private slots:
    void lookedUp(int result, const in_addr &address);
    void readable();
    void writable();
    void timedOut();
    void continueSlice();

private:
    struct Job;
    using JobPointer = std::shared_ptr<Job>;

    void setState(State state);
    void failOpen(LinkFailure::Stage stage, bool timedOut = false);
    void greeted();
    void becomeReady();
    void enqueue(const JobPointer &job);
    void pump();
    void finish(MpdConnection *conn);
    void endWith(const LinkFailure &failure, bool signal);
    void teardown();
    void releaseConnection();
    void watch();
    void afterDispatch();
    void failLater(const JobPointer &job, const RequestResult &result);
    bool socketReady(bool forWriting) const;
    RequestResult resultOf(const MpdConnection *conn) const;

    State current = Disconnected;
    QString host;
    QByteArray hostUtf8;
    int port = 0;
    QString password;
    double timeoutSeconds = 1.0;
    bool quiet = false;

    MpdConnection *conn = nullptr;
    MpdQueue *queue = nullptr;
    HostLookup *lookup = nullptr;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    QTimer timeoutTimer;
    QTimer sliceTimer;

    // Requests waiting for their turn, and the one whose answer is awaited: one at a time,
    // so that the wire carries what the blocking exchanges would have written.
    std::deque<JobPointer> waiting;
    JobPointer inFlight;
    // Requests of a closed link whose failure is still to be told.
    int failuresToTell = 0;
    // Where a request made from inside an answer's handler goes: right behind the requests
    // made before it from the same handler, ahead of everything else that waits, so that a
    // flow's next step follows its last one before any other command.
    int chainAt = -1;
    // Nonzero while the queue calls back; the connection is released only after.
    int dispatching = 0;
    bool releasePending = false;
};

#endif
