// The exchanges that a fuzz input can run, and the record invariants checked after each.
#ifndef KORVO_FUZZ_OPERATIONS_H
#define KORVO_FUZZ_OPERATIONS_H

#include "protocol/mpd.h"

// Runs the exchange named by one letter; unknown letters do nothing. Every record that
// a reader returns is checked, read in full and released.
void runOperation(MpdConnection *conn, char letter);

// Aborts, with the broken rule on standard error, when the record breaks an invariant of
// the exchange: buffer indices and terminator, error text, list counters and flags.
void checkConnection(const MpdConnection *conn);

#endif
