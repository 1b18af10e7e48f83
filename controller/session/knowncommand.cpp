/*
 * Joins the answers of up to two requesters and passes on only a changed result.
 */
#include "controller/session/knowncommand.h"

#include "controller/session/requester.h"

KnownCommand::KnownCommand(const char *command, Told told, const Requester *first,
                           const Requester *second)
    : command(command), told(std::move(told)), first(first), second(second)
{
}

bool KnownCommand::isOn() const
{
    // A null requester counts as knowing the command.
    return (first == nullptr || first->knows(command)) &&
           (second == nullptr || second->knows(command));
}

void KnownCommand::check()
{
    const bool on = isOn();
    if (on == shown)
        return;
    // Set before the call, so a check() made from within told() does not repeat it.
    shown = on;
    if (told != nullptr)
        told(on);
}
