// The transport: waits on the socket, receives into the buffer and sends command lines.
#ifndef KORVO_PROTOCOL_TRANSPORT_H
#define KORVO_PROTOCOL_TRANSPORT_H

#include <sys/time.h>

#include "protocol/mpd.h"

// Outcomes of receiving and of sending.
enum MpdTransportResult {
    MpdTransportDone = 0,    // bytes arrived, or the whole line went out
    MpdTransportAgain = 1,   // interrupted, or nothing to take yet: try again
    MpdTransportTimeout = 2, // the wait ran out or failed
    MpdTransportFailed = 3   // the stream ended, or the system refused the bytes
};

// Waits with select until the socket is ready for reading or writing, at most `timeout`
// (which select reduces by the time it waited). Returns select's result; a descriptor
// that select cannot watch (none yet, or beyond its set) fails the wait, as select itself
// would for a bad descriptor.
int mpdWaitForSocket(int fd, bool forWriting, struct timeval *timeout);

// Waits, with the whole time-out, until the socket is readable, then receives into the
// buffer after `bufferFill`, at most `room` bytes, and terminates the buffer after them.
int mpdReceive(MpdConnection *conn, int room);

// Writes the whole line within one time-out. A wait that runs out or fails prints the
// system's text for it to standard error.
int mpdSendLine(MpdConnection *conn, const char *line);

#endif
