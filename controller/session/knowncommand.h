// A feature built on one command, on while the server record knows the command: it tells
// the views when that changes, so that a menu entry hides as soon as the server refuses the
// command as unknown and comes back with the next connection.
#ifndef KORVO_CONTROLLER_KNOWNCOMMAND_H
#define KORVO_CONTROLLER_KNOWNCOMMAND_H

#include <functional>

class Requester;

class KnownCommand
{
public:
    using Told = std::function<void(bool on)>;

    // `command` is the word on the wire. A flow with two connections names both: their
    // records are one in the session, and either may have heard the refusal.
    KnownCommand(const char *command, Told told, const Requester *first,
                 const Requester *second = nullptr);

    bool isOn() const;
    // Tells the views, once, when isOn() is not what they were told last; they begin with
    // the feature on.
    void check();

private:
    const char *command;
    Told told;
    const Requester *first;
    const Requester *second;
    bool shown = true;
};

#endif
