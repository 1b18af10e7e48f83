// What a flow needs of a server connection: queue a request and hear its answer later.
#ifndef KORVO_CONTROLLER_REQUESTER_H
#define KORVO_CONTROLLER_REQUESTER_H

#include <QByteArray>
#include <functional>

#include "protocol/mpd.h"
#include "protocol/reader.h"

// How a request ended: "OK", a refusal by the server, or a failure of the connection.
struct RequestResult {
    // An MpdError: MpdErrNone, MpdErrAck for a refusal, else the failure that ended the link.
    int error = MpdErrNone;
    // The ACK's error number and command index, -1 when not a refusal.
    int ackCode = -1;
    int ackAt = -1;
    // The system's errno for an I/O failure, 0 otherwise.
    int systemError = 0;
    // The protocol client's error text (for a refusal, the whole ACK line).
    QByteArray text;
    // The connection's errorCode and errorAt as they stood when the request ended, which the
    // error report prints: an earlier refusal's numbers stay there until the next ACK.
    int errorCode = 0;
    int errorAt = 0;

    // The answer as the protocol's queue tells it; what the steps of an opening left on the
    // connection's record; a request's end when the link went away before its answer came.
    static RequestResult ofAnswer(const struct MpdAnswer &answer);
    static RequestResult ofConnection(const MpdConnection *conn);
    static RequestResult noConnection();

    bool ok() const { return error == MpdErrNone; }
    bool refused() const { return error == MpdErrAck; }
    // The server does not know the command, and a feature built on it turns itself off: ACK
    // 5, or Mopidy's "ACK [0@0] {command} Not implemented".
    bool unknownCommand() const;
    // A refusal's command (between the braces) and message (after them), as the protocol
    // reads an ACK line; empty for any other result.
    QByteArray ackCommand() const;
    QByteArray ackMessage() const;
    // ACK 3 or 4: the server refused the password, or the command for want of permission,
    // which only another password mends.
    bool needsPassword() const { return refused() && (ackCode == 3 || ackCode == 4); }
    // A line of the answer was too long to read (on the side connection): the answer is
    // lost, and the connection goes on.
    bool lineTooLong = false;
};

// One connection to the server as the flows see it. Requests are sent in the order they
// were made and answered in that order; none is lost while the link is up. A request made
// while the link is down fails at once (asynchronously) with MpdErrGeneral.
class Requester
{
public:
    // Writes the request's command lines by calling the protocol client's senders on the
    // connection it is given (mpdSendStatus, mpdSendAdd, a command list...). It runs when
    // the request's turn comes, not when the request is made.
    using Sender = std::function<void(MpdConnection *conn)>;
    // Each item of the answer before its end: pairs, list_OKs, binary chunks.
    using ItemHandler = std::function<void(const MpdItem &item)>;
    // Once, at the end of the answer, or when it can no longer come.
    using DoneHandler = std::function<void(const RequestResult &result)>;

    virtual ~Requester() = default;

    // Queues one request. `binary` reads "binary: N" chunks as binary items (covers).
    virtual void request(Sender send, ItemHandler item, DoneHandler done, bool binary = false) = 0;
    // Queues a request of literal command lines, each ending in a line feed. Nothing is
    // echoed on standard output, which makes it the form for the side connection.
    virtual void command(const QByteArray &lines, ItemHandler item, DoneHandler done,
                         bool binary = false) = 0;
    // Queues a wait for the server's change notices ("idle ..."), whose answer comes only
    // when something changes: no time-out runs while it waits, it always goes behind every
    // other request, and a request made while it waits sends "noidle" first, which ends the
    // wait with the changes seen so far. A connection that cannot wait sends it as a command.
    virtual void idle(const QByteArray &lines, ItemHandler item, DoneHandler done)
    {
        command(lines, std::move(item), std::move(done));
    }
    // True while requests can be sent: the link is open and its greeting (and password)
    // have been exchanged.
    virtual bool isReady() const = 0;
    // The server's protocol version from its greeting, {0, 0, 0} before it.
    virtual void serverVersion(int version[3]) const = 0;
    // False once the server has refused `command` (its word on the wire) as unknown on this
    // connection: a feature built on it is off until the next connection.
    virtual bool knows(const char *command) const
    {
        (void)command;
        return true;
    }
    // The connection's epoch in the server record: it changes with every connection, so
    // that an answer asked for on an earlier one is told stale (see AnswerEpoch).
    virtual quint64 epoch() const { return 0; }
    // The answer that has just ended was read only up to a line that the blocking reader
    // stops at (a status line without a colon): the rest stays unread, as on the blocking
    // path, so the next request fails with "not done processing current command" instead of
    // being sent. Call it from the request's item or done handler.
    virtual void leaveUnread() {}
    // Call from a request's sender: the request is read as a blocking loop that tests no
    // error reads it, so its failure does not end the connection when it comes. A broken
    // stream (a time-out, a closed connection) fails the next request instead, which ends
    // the connection with the report; an unreadable line or a refusal is only the request's.
    virtual void leaveFailureToNext() {}
};

#endif
