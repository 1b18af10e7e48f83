// Opening a connection step by step, for a caller that waits in its own event loop: the
// same steps and the same error texts as the blocking mpdOpen, which is built on them.
#ifndef KORVO_PROTOCOL_OPENING_H
#define KORVO_PROTOCOL_OPENING_H

#include <netinet/in.h>

#include "protocol/mpd.h"

// A closed connection record with its time-out set: no socket, no error, empty buffer.
// Released with mpdClose like any other.
MpdConnection *mpdCreateConnection(float timeoutSeconds);

// Records the outcome of a lookup (an MpdLookupResult) as mpdOpen does: 0 when the host
// was found, else -1 with the error set ("host \"%s\" not found", or the IPv4 error). A
// port outside 1 to 65535 is refused by mpdStartConnect; mpdOpen refuses it between the
// two lookup errors, which only matters for a host that has no IPv4 address.
int mpdTakeLookup(MpdConnection *conn, const char *host, int lookupResult);

// Creates the socket and begins a non-blocking connect to the address that the lookup
// found. Returns 0 while the connect is under way or done (the socket becomes readable
// with the greeting, or with the failure), else -1 with the error set.
int mpdStartConnect(MpdConnection *conn, const char *host, int port, const struct in_addr *address);

// The socket is readable during the greeting: receives what is there. Returns 1 when the
// greeting line has arrived and was accepted (the version is set, bytes after it stay in
// the buffer for the first answer), 0 when it has not arrived yet, and -1 when the attempt
// failed (refused connect, closed stream, bad greeting), with the error set.
int mpdReceiveGreeting(MpdConnection *conn, const char *host, int port);

// The greeting did not come within the time-out: sets the error that mpdOpen sets then.
void mpdGreetingTimedOut(MpdConnection *conn, const char *host, int port);

// The wait for the greeting failed with the system's error `systemError` (other than an
// interruption, after which mpdOpen waits again): sets the error that mpdOpen sets then.
void mpdGreetingWaitFailed(MpdConnection *conn, const char *host, int port, int systemError);

#endif
