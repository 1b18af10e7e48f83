// The request queue: commands written ahead of their answers and answered strictly in order
// over one non-blocking socket, in the manner of hiredis's asynchronous context. The caller
// watches the socket and the clock; the queue only reads, writes and dispatches.
#ifndef KORVO_PROTOCOL_QUEUE_H
#define KORVO_PROTOCOL_QUEUE_H

#include <cstddef>

#include "protocol/mpd.h"
#include "protocol/reader.h"

struct MpdQueue;

// How one request's answer comes back. Either function may be null. Handlers may queue new
// requests (they go behind every request already queued) and may fail the queue; they
// never free it, nor call mpdQueueOnReadable or mpdQueueOnWritable.
struct MpdRequestHandlers {
    // Each item of the answer before its end, as the reader gives it: pairs, list_OKs,
    // binary chunks, lines without a colon and malformed lines, in the order they came.
    // The item's texts are valid only during the call.
    void (*item)(void *user, const MpdItem *item);
    // Once, when the answer has ended or can no longer come. The connection's error tells
    // how, as sending the command and draining its answer on the blocking path would leave
    // it: MpdErrNone for "OK"; MpdErrGeneral for an "OK" after a malformed line ("error
    // parsing: %s:%s"), a list_OK that no command of an ok list accounts for ("got an
    // unexpected list_OK") or too few of them ("expected more list_OK's"); MpdErrAck with
    // `errorCode`, `errorAt` and the ACK line in `errorText` for a refusal, which ends this
    // request only; or the failure that ended the stream, which every waiting request
    // receives in turn before the queue closes: "connection timeout" (10), "timeout sending
    // command \"%s\"" (10), "problems giving command \"%s\"" (16), "connection closed"
    // (17), "buffer overrun" (19), with `systemError` set when a system call failed. Read
    // the error before queueing from here: queueing clears it, as writing a command does.
    // Once `done` returns, the error of an ended answer is cleared again.
    void (*done)(void *user, MpdConnection *conn);
};

// What the queue waits for, for the caller's socket notifiers: a combination of these.
enum MpdQueueWant { MpdWantNothing = 0, MpdWantRead = 1, MpdWantWrite = 2 };

// A queue on an open connection whose greeting has been read and whose stream is in step.
// From now on the queue does every read and write on the connection's socket; bytes that
// the connection had already received after the greeting are taken over. A connection that
// is already out of step gives a closed queue.
MpdQueue *mpdQueueNew(MpdConnection *conn);
// Drops every pending request without calling its handlers. The connection stays open and
// belongs to the caller; when answers were still to come it is marked out of step, so that
// no blocking read takes them for its own. Accepts null. Never call it from inside a handler.
void mpdQueueFree(MpdQueue *queue);

// Capturing the senders: between mpdQueueBegin and mpdQueueEnd every command line
// that a sender writes on the queue's connection (mpdSendStatus, mpdSendAdd, a whole
// command list, the search builder's submit) is appended to one request instead of being
// written and waited for; the senders' echo on standard output is unchanged. The lines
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
// system error number may be put in the connection's `systemError` first), then closes.
void mpdQueueFail(MpdQueue *queue, int error, const char *text);

#endif
