// The server's own words from a refused request, for a notice.
#ifndef KORVO_CONTROLLER_REFUSALTEXT_H
#define KORVO_CONTROLLER_REFUSALTEXT_H

#include <QString>

#include "controller/session/requester.h"

// The message of the ACK line after its "{command} ", or the whole line when it has none.
QString refusalText(const RequestResult &result);

#endif
