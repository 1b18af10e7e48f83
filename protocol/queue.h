// The request queue: commands written ahead of their answers and answered strictly in order
// over one non-blocking socket, in the manner of hiredis's asynchronous context. The caller
// watches the socket and the clock; the queue only reads, writes and dispatches.
#ifndef KORVO_PROTOCOL_QUEUE_H
#define KORVO_PROTOCOL_QUEUE_H

#include <cstddef>

#include "protocol/mpd.h"
#include "protocol/reader.h"

struct MpdQueue;

// How one request's answer ended, as its `done` handler receives it. The texts are valid
// only during the call.
struct MpdAnswer {
    // MpdErrNone for "OK"; MpdErrGeneral for an "OK" after a malformed line ("error parsing:
    // %s:%s"), a list_OK that no command of an ok list accounts for ("got an unexpected
    // list_OK") or too few of them ("expected more list_OK's"); MpdErrAck for a refusal,
    // which ends this request only; or the failure that ended the stream, which every
    // waiting request receives in turn before the queue closes: "connection timeout" (10),
    // "timeout sending command \"%s\"" (10), "problems giving command \"%s\"" (16),
    // "connection closed" (17), "buffer overrun" (19). A request that was never written has
    // the reason (see `unsent`).
    int error;
    // The error's text, as the connection's `errorText` would hold it: empty for "OK", the
    // whole ACK line for a refusal.
    const char *text;
    // A refusal's error number, command index, command and message, as mpdReadAck reads
    // them; -1, -1 and empty texts for every other answer.
    int ackCode;
    int ackAt;
    const char *ackCommand;
    size_t ackCommandLength;
    const char *ackMessage;
    size_t ackMessageLength;
    // The system's error number when a system call failed, else 0.
    int systemError;
    // The connection's `errorCode` and `errorAt` as they stand when the answer ends, which an
    // error report prints: a refusal's numbers stay there until the next refusal.
    int errorCode;
    int errorAt;
    // The request's command lines as they were written; empty when none were.
    const char *lines;
    // True when nothing of the request was written: its composer wrote nothing (then the
    // error is MpdErrNone) or failed, its lines were not one command, or the stream was left
    // unread before its turn (see mpdQueueLeaveUnread).
    bool unsent;
    // True when a line of the answer was longer than the reader takes (see
    // mpdQueueSkipLongLines): the error is MpdErrOverrun, and the queue goes on.
    bool lineTooLong;
};

// How one request's answer comes back. Any function may be null. Handlers may queue new
// requests and may fail the queue; they never free it, nor call mpdQueueOnReadable or
// mpdQueueOnWritable. A request queued from inside a handler goes ahead of every request
// not yet written, right behind those queued before it from the same handler, so that a
// caller's chain of exchanges (status, then the current song) is not split by requests
// queued meanwhile. Requests already written keep their place.
struct MpdRequestHandlers {
    // Each item of the answer before its end, as the reader gives it: pairs, list_OKs,
    // binary chunks, lines without a colon and malformed lines, in the order they came.
    // The item's texts are valid only during the call.
    void (*item)(void *user, const MpdItem *item);
    // Once, when the answer has ended or can no longer come.
    void (*done)(void *user, const MpdAnswer *answer);
    // For a request queued with mpdQueueRequest: writes its command lines with the senders
    // (captured as between mpdQueueBegin and mpdQueueEnd) when its turn to be written comes,
    // so that what it sends may depend on the answers read before. Writing nothing ends the
    // request at once with "OK" and `unsent` set.
    void (*compose)(void *user, MpdConnection *conn);
};

// What the queue waits for, for the caller's socket notifiers: a combination of these.
enum MpdQueueWant { MpdWantNothing = 0, MpdWantRead = 1, MpdWantWrite = 2 };

// A queue on an open connection whose greeting has been read and whose stream is in step.
// From now on the queue does every read and write on the connection's socket; bytes that
// the connection had already received after the greeting are taken over. A connection that
// is already out of step gives a closed queue. A queue made before the greeting is held
// (mpdQueueHold) until the greeting has been read.
MpdQueue *mpdQueueNew(MpdConnection *conn);
// Drops every pending request without calling its handlers. The connection stays open and
// belongs to the caller; when answers were still to come it is marked out of step, so that
// no blocking read takes them for its own. Accepts null. Never call it from inside a handler.
void mpdQueueFree(MpdQueue *queue);

// Capturing the senders: between mpdQueueBegin and mpdQueueEnd every command line
// that a sender writes on the queue's connection (mpdSendStatus, mpdSendAdd, a whole
// command list, the search builder's submit) is appended to one request instead of being
// written and waited for; the senders' echo on standard output is as the connection's
// `quiet` says. The lines
// must make one command or one command list, whose answer ends at its final "OK" (an ok
// list's list_OKs are items). A sender that reads an answer itself (mpdSendAddId) reads
// nothing while capturing. `binary` reads "binary: N" chunks as MpdItemBinary items.
void mpdQueueBegin(MpdQueue *queue, const MpdRequestHandlers *handlers, void *user, bool binary);
// Queues the captured request. Returns 0, or -1 when a sender failed, wrote nothing, or
// wrote more than one command or list, or when the queue is closed: the connection's error
// then says why, as it does after a failed send ("connection unusable after \"%s\"" once
// the queue has closed), and nothing is queued.
int mpdQueueEnd(MpdQueue *queue);
// A request of literal command lines, each ending in a line feed: one command or one list.
// Returns 0, or -1 as mpdQueueEnd does.
int mpdQueueCommand(MpdQueue *queue, const char *lines, const MpdRequestHandlers *handlers,
                    void *user, bool binary);

// Writes a line that no answer of its own follows, behind everything queued: "noidle", which
// ends the answer of a waiting "idle" early, or is ignored by a server that no longer waits.
// Returns 0, or -1 when the queue is closed.
int mpdQueueInterrupt(MpdQueue *queue, const char *line);

// The flags of mpdQueueRequest.
enum MpdRequestFlag {
    // The answer's "binary: N" chunks come as MpdItemBinary items.
    MpdRequestBinary = 1,
    // Ahead of every request not yet written (a password before the requests that wait).
    MpdRequestFirst = 2,
    // Written only once every earlier answer has ended, and nothing after it is written
    // before its own answer has ended (a password, on which the rest depends).
    MpdRequestAlone = 4
};
// A request whose lines the `compose` handler writes when its turn comes. Returns 0, or -1
// when the queue is closed (as mpdQueueEnd says).
int mpdQueueRequest(MpdQueue *queue, const MpdRequestHandlers *handlers, void *user, int flags);

// At most this many requests are written ahead of their answers; 0 (the default) for no
// bound. 1 keeps the wire as a blocking exchange would write it: each command after the
// answer of the one before.
void mpdQueueSetDepth(MpdQueue *queue, int depth);
// With `on`, a line longer than the reader takes fails only the answer that holds it (see
// MpdAnswer's lineTooLong); off (the default), it ends the queue with "buffer overrun", as
// the blocking reader does.
void mpdQueueSkipLongLines(MpdQueue *queue, bool on);
// While held, requests are queued and none is written (a connection still opening). When
// released, the bytes that the connection has received since it was held (after the
// greeting) are taken over as the first answer's.
void mpdQueueHold(MpdQueue *queue, bool held);
// The caller stopped reading the answer that just ended before its end, as a blocking
// reader does at a line it cannot take (a status at a line without a colon). On the blocking
// path the rest of that answer stays unread and every later command is refused; so here
// every request not yet written ends unsent with "not done processing current command"
// (MpdErrGeneral) when its turn comes. A refusal that ended the answer was not read either:
// the connection's `errorCode` and `errorAt` go back to what they were before it. Call it
// from the handlers of that answer.
void mpdQueueLeaveUnread(MpdQueue *queue);

// The events the queue needs next: MpdWantWrite while bytes wait to be written, MpdWantRead
// while an answer is awaited; nothing once closed. A read that ends the last awaited answer
// reads no further, so that the end of the stream after it is met by the next request, as
// on the blocking path. Reading while nothing is awaited notices a server that closes the
// connection (the queue then closes); bytes that answer no request close it too ("got an
// unexpected answer").
int mpdQueueWants(const MpdQueue *queue);
// Requests queued whose answers have not ended yet.
int mpdQueuePending(const MpdQueue *queue);
// True once a failure has closed the queue: every later request is refused at once.
bool mpdQueueClosed(const MpdQueue *queue);

// The socket is readable: receives what is there and dispatches the items, at most about
// `budget` bytes' worth, so that a long answer leaves the event loop room between slices.
// Returns true when received bytes are still waiting to be dispatched: call it again soon,
// even if the socket does not become readable again.
bool mpdQueueOnReadable(MpdQueue *queue, size_t budget);
// The socket is writable: writes what it can of the waiting bytes.
void mpdQueueOnWritable(MpdQueue *queue);
// The caller's clock ran out: no byte came (or could be written) for the whole time-out.
// Fails every pending request with the blocking path's error for that case ("timeout
// sending command \"%s\"" with the system's text for a time-out on standard error while a
// line is unwritten, else "connection timeout"), then closes. Does nothing while no
// request is pending.
void mpdQueueTimeout(MpdQueue *queue);
// Fails every pending request with this error (an I/O failure seen by the caller, whose
// system error number may be put in the connection's `systemError` first, or the caller's
// own end of the connection), then closes.
void mpdQueueFail(MpdQueue *queue, int error, const char *text);

#endif
