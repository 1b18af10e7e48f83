/*
 * Builds a RequestResult for each way a request can end, and reads a refusal's parts back out of
 * it. The whole ACK line stays in text; its command and message are parsed anew at each call,
 * while the code and index are stored.
 */
#include "controller/session/requester.h"

#include "protocol/queue.h"

namespace
{

// The parts of the result's ACK line, as the protocol reads every refusal.
MpdItem ackParts(const QByteArray &line)
{
    MpdItem ack;
    mpdReadAck(line.constData(), (size_t)line.size(), &ack);
    return ack;
}

} // namespace

bool RequestResult::unknownCommand() const
{
    // Code 5 decides alone, but code 0 needs the message as well: "ACK [0@0] {idle} Not
    // implemented" gives true, and code 0 with other words gives false.
    if (!refused())
        return false;
    // Mopidy says so with error number 0 for the commands it lacks.
    return ackCode == 5 || (ackCode == 0 && ackMessage().trimmed() == "Not implemented");
}

QByteArray RequestResult::ackCommand() const
{
    if (!refused())
        return QByteArray();
    const MpdItem ack = ackParts(text);
    // A deep copy by length, which does not depend on the local item.
    return QByteArray(ack.ackCommand, (qsizetype)ack.ackCommandLength);
}

QByteArray RequestResult::ackMessage() const
{
    if (!refused())
        return QByteArray();
    const MpdItem ack = ackParts(text);
    return QByteArray(ack.ackMessage, (qsizetype)ack.ackMessageLength);
}

RequestResult RequestResult::ofAnswer(const MpdAnswer &answer)
{
    RequestResult result;
    result.error = answer.error;
    result.text = QByteArray(answer.text);
    result.errorCode = answer.errorCode;
    result.errorAt = answer.errorAt;
    result.systemError = answer.systemError;
    result.lineTooLong = answer.lineTooLong;
    // Any other result keeps -1 for both, whatever the answer holds.
    if (result.refused()) {
        result.ackCode = answer.ackCode;
        result.ackAt = answer.ackAt;
    }
    return result;
}

RequestResult RequestResult::ofConnection(const MpdConnection *conn)
{
    RequestResult result;
    result.error = conn->error;
    result.text = QByteArray(conn->errorText);
    result.errorCode = conn->errorCode;
    result.errorAt = conn->errorAt;
    result.systemError = conn->systemError;
    return result;
}

RequestResult RequestResult::noConnection()
{
    RequestResult result;
    result.error = MpdErrGeneral;
    result.text = QByteArrayLiteral("no connection");
    return result;
}
