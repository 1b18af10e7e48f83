// Sockets on the loopback address, for the fake servers, the tests and the benchmarks.
#ifndef KORVO_TESTS_SUPPORT_LOOPBACK_H
#define KORVO_TESTS_SUPPORT_LOOPBACK_H

#include <atomic>
#include <string>

// Listens on 127.0.0.1 at `port` (any free one when 0), with the address reusable at once
// so that a test may listen again on a port it has just closed. Returns the socket, with the
// port it listens on in `*boundPort`, or -1 when the port cannot be had.
int listenOnLoopback(int port, int backlog, int *boundPort);

// The next connection to a listening socket, looked for every 20 ms so that the serving
// thread notices `stopping` in time; -1 once it is set.
int acceptUntil(int listenFd, const std::atomic<bool> &stopping);

// Writes all the bytes, waiting for room every 20 ms so that `stopping` is noticed; false
// when the peer is gone or `stopping` came first.
bool sendUntil(int fd, const std::string &bytes, const std::atomic<bool> &stopping);

// A blocking socket connected to 127.0.0.1 at `port`, or -1 (errno tells why).
int connectToLoopback(int port);

#endif
