// Why a connection ended, told by cause rather than by the error's words.
#ifndef KORVO_CONTROLLER_LINKFAILURE_H
#define KORVO_CONTROLLER_LINKFAILURE_H

#include "controller/session/requester.h"

// The error as the report prints it, and what the link was doing, so that the notice can be
// chosen by cause.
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

#endif
