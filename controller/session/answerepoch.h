// Tells a flow's answers that still count from the stale ones: those asked on an earlier
// connection, and those that a newer request of the flow has overtaken.
#ifndef KORVO_CONTROLLER_ANSWEREPOCH_H
#define KORVO_CONTROLLER_ANSWEREPOCH_H

#include <QtGlobal>

class Requester;

class AnswerEpoch
{
public:
    // When a request was made: the connection's epoch in the server record, and how many
    // times the flow had renewed.
    struct Stamp {
        quint64 connection = 0;
        quint64 serial = 0;
    };

    // `requester` tells the connection's epoch; without one only renew() makes answers stale.
    explicit AnswerEpoch(const Requester *requester = nullptr) : requester(requester) {}
    // For a flow that is given its connection later.
    void setRequester(const Requester *connection) { requester = connection; }

    // The stamp of a request that stays wanted until the flow renews or the connection
    // changes.
    Stamp stamp() const;
    // Something newer has overtaken every request made so far (a new search, a closed
    // dialog, another song, a new connection): their answers are stale from now on. Returns
    // the stamp of the request that overtakes them.
    Stamp renew();
    // The answer of the request stamped so still counts.
    bool holds(const Stamp &asked) const;

private:
    quint64 connection() const;

    const Requester *requester;
    quint64 serial = 0;
};

#endif
