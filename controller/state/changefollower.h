// Following the server by its change notices instead of asking every second: the side
// connection waits in "idle", and each notice gives the main connection one tick.
#ifndef KORVO_CONTROLLER_CHANGEFOLLOWER_H
#define KORVO_CONTROLLER_CHANGEFOLLOWER_H

#include <QByteArrayList>
#include <QObject>
#include <QTimer>

#include "controller/session/answerepoch.h"
#include "controller/session/requester.h"

class LocalClock;
class PollingFlow;
class Session;

// While it follows, the polling flow's timer is off: the main connection ticks once at the
// connect and once for each notice (a notice during a tick gives one more tick after it),
// and sends "status" alone when it has sent nothing for keepaliveMs, so that the server keeps
// the connection. While the window is hidden the main connection sends only that status: a
// notice is read on the side connection instead and shown as a tick shows it, so that the
// media player keeps up, and the window ticks once when it shows again. A server that
// refuses to wait gets the polling back for the connection, and refused() says why.
class ChangeFollower : public QObject
{
    Q_OBJECT
public:
    static const int keepaliveMs = 30 * 1000;
    // A failed side connection is waited on again this long after, this many times in a row.
    static const int retryMs = 2000;
    static const int mostSideFailures = 3;
    // What the side connection waits for.
    static constexpr const char *idleLine = "idle player mixer options playlist output\n";

    ChangeFollower(Session *session, PollingFlow *polling, QObject *parent = nullptr);
    ~ChangeFollower() override;

    // "Connection/followChanges". Turned on or off while connected, it applies at once.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    // True while this connection follows the notices rather than polling.
    bool isFollowing() const { return following; }
    // A connection was made: to be called before the polling flow's first tick.
    void connectionMade();
    // The window was hidden (minimised, the screen locked) or shown again.
    void setHidden(bool on);
    bool isHidden() const { return hidden; }
    LocalClock *clock() const { return localClock; }
    // How long the main connection may stay silent; keepaliveMs unless a test shortens it.
    void setKeepaliveInterval(int ms) { keepalive.setInterval(ms); }

signals:
    // The server refused to wait for changes: the polling is back for this connection.
    void refused(const RequestResult &result);
    // A notice came, naming the subsystems that changed.
    void changed(const QByteArrayList &subsystems);

private:
    void connectionEnded();
    void follow();
    void wait();
    void waited(const QByteArrayList &changes, const RequestResult &result,
                const AnswerEpoch::Stamp &asked);
    void tickNow();
    void tickEnded();
    void keepAlive();
    void readWhileHidden();

    Session *session;
    PollingFlow *polling;
    LocalClock *localClock;
    QTimer keepalive;
    bool enabled = false;
    bool following = false;
    bool hidden = false;
    // A notice came while a tick was under way, or while the window was hidden.
    bool tickAgain = false;
    bool missed = false;
    // Drops the answers of an earlier connection, or of a wait that was given up, so that
    // they are not taken for this one's.
    AnswerEpoch waits;
    int sideFailures = 0;
};

#endif
