// The server's own words from a refused request, for a notice.
#ifndef KORVO_CONTROLLER_REFUSALTEXT_H
#define KORVO_CONTROLLER_REFUSALTEXT_H

#include <QString>

#include "controller/session/requester.h"

// What the server said in its refusal (the ACK line's message, as the protocol reads it), or
// the whole error text for any other failure; without white space around it.
QString refusalText(const RequestResult &result);

#endif
