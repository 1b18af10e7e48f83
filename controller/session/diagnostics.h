// Every line the controller writes on standard output, in one place, with its exact text.
#ifndef KORVO_CONTROLLER_DIAGNOSTICS_H
#define KORVO_CONTROLLER_DIAGNOSTICS_H

#include <QByteArray>

struct RequestResult;

// The protocol client's senders echo their own lines; these are the controller's.
namespace Diagnostics
{
void tryingToConnect();
void connected();
// "Connected==1" or "Connected==0".
void connectedState(bool on);
// The three-line report of a failure that ends the connection.
void errorReport(const RequestResult &failure);
void disconnected();
// A playlist entry that is not a song.
void wrongType();
void selectedTitle(const QByteArray &title);
void pathMatches(const QByteArray &path);
} // namespace Diagnostics

#endif
