// The host-name lookup of an open, bounded by the connection's time-out.
#ifndef KORVO_PROTOCOL_LOOKUP_H
#define KORVO_PROTOCOL_LOOKUP_H

#include <netinet/in.h>
#include <sys/time.h>

// The outcomes of a lookup.
enum MpdLookupResult { MpdLookupFound = 0, MpdLookupNotFound = 1, MpdLookupNotIpv4 = 2 };

// A blocking lookup of a host's first IPv4 address; returns an MpdLookupResult.
typedef int (*MpdResolver)(const char *host, struct in_addr *address);

// The lookup that mpdLookupHost runs: the system's resolver. Tests replace it to stand for
// a name server that answers late or never.
extern MpdResolver mpdResolver;

// Looks the host up, waiting at most `timeout` for the answer; a lookup that has not
// answered by then counts as not found. A dotted IPv4 address is taken as it stands.
int mpdLookupHost(const char *host, const struct timeval *timeout, struct in_addr *address);

#endif
