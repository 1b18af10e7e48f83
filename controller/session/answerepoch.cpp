/*
 * Stamps a request with the connection's epoch and the flow's own counter; its answer counts only
 * while both are unchanged.
 */
#include "controller/session/answerepoch.h"

#include "controller/session/requester.h"

AnswerEpoch::Stamp AnswerEpoch::stamp() const
{
    return {connection(), serial};
}

AnswerEpoch::Stamp AnswerEpoch::renew()
{
    serial++;
    return stamp();
}

bool AnswerEpoch::holds(const Stamp &asked) const
{
    return asked.serial == serial && asked.connection == connection();
}

quint64 AnswerEpoch::connection() const
{
    return requester == nullptr ? 0 : requester->epoch();
}
