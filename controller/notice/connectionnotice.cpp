// Turns each failure of a connection into a sentence a person understands.
#include "controller/notice/connectionnotice.h"

#include <cerrno>
#include <cstring>

#include "controller/session/connectionsettings.h"
#include "controller/session/link.h"
#include "controller/session/refusaltext.h"
#include "protocol/mpd.h"

// The words for what the system reported when the greeting could not be received.
static QString systemReason(int number)
{
    static const struct {
        int number;
        const char *words;
    } known[] = {
        {ECONNREFUSED, QT_TRANSLATE_NOOP("ConnectionNotice", "connection refused")},
        {ECONNRESET, QT_TRANSLATE_NOOP("ConnectionNotice", "the connection was reset")},
        {ENETUNREACH, QT_TRANSLATE_NOOP("ConnectionNotice", "the network is unreachable")},
        {EHOSTUNREACH, QT_TRANSLATE_NOOP("ConnectionNotice", "no route to the host")},
        {ETIMEDOUT, QT_TRANSLATE_NOOP("ConnectionNotice", "no answer")},
    };
    for (const auto &entry : known)
        if (number == entry.number)
            return QCoreApplication::translate("ConnectionNotice", entry.words);
    return QString::fromLocal8Bit(strerror(number));
}

// A server that did not answer within the time-out, and what may help: past the longest
// time-out the settings take, a longer one is no advice.
static QString noAnswerReason(const QString &address, double timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        return ConnectionNotice::tr("%1 did not answer in time. A slow server may need a longer "
                                    "time-out: Menu, Options, Server time-out")
            .arg(address);
    const QString seconds = QString::number(timeoutSeconds);
    if (timeoutSeconds >= longestTimeout)
        return ConnectionNotice::tr("%1 did not answer within %2 s").arg(address, seconds);
    return ConnectionNotice::tr("%1 did not answer within %2 s. A slow server may need a longer "
                                "time-out: Menu, Options, Server time-out")
        .arg(address, seconds);
}

ConnectionNotice ConnectionNotice::describe(const LinkFailure &failure, const QString &host,
                                            int port, double timeoutSeconds, bool passwordSet)
{
    ConnectionNotice notice;
    const QString address = QStringLiteral("%1:%2").arg(host, QString::number(port));
    const int error = failure.result.error;
    const int systemError = failure.result.systemError;
    const bool password = failure.stage == LinkFailure::Password;

    if (error == MpdErrHostNotFound) {
        notice.reason = tr("No server named %1").arg(host);
    } else if (error == MpdErrSocket && failure.stage == LinkFailure::Lookup) {
        notice.reason = tr("%1 has no IPv4 address").arg(host);
    } else if (failure.duringOpen() && !password && (port < 1 || port > 65535)) {
        // The client would take the port's low 16 bits; the real mistake is the setting.
        notice.reason = tr("%1 is not a port number: use 1 to 65535").arg(port);
    } else if (error == MpdErrSocket) {
        notice.reason = tr("Cannot reach %1: no network socket is available").arg(address);
    } else if (error == MpdErrConnect) {
        notice.reason = tr("Cannot reach %1").arg(address);
    } else if (error == MpdErrBadGreeting) {
        notice.reason = tr("%1 is not an MPD server").arg(address);
    } else if (error == MpdErrTimeout || (error == MpdErrNoGreeting && failure.timedOut)) {
        notice.reason = noAnswerReason(address, timeoutSeconds);
    } else if (error == MpdErrNoGreeting) {
        // A receive that found the connection closed sets no error number: what is left
        // is that of an earlier call, the non-blocking connect's at the latest.
        if (systemError == 0 || systemError == EINPROGRESS || systemError == EAGAIN)
            notice.reason = tr("%1 closed the connection without greeting").arg(address);
        else
            notice.reason = tr("Cannot reach %1: %2").arg(address, systemReason(systemError));
    } else if (error == MpdErrSend || error == MpdErrClosed) {
        notice.reason = tr("The connection to %1 was lost").arg(address);
        notice.lost = true;
    } else if (error == MpdErrAck && password) {
        notice.reason = tr("The server refused the password");
        notice.mayRetry = false;
        notice.passwordMends = true;
    } else if (failure.result.needsPassword()) {
        // The server's words name the command; the first words say what mends it.
        const QString words = refusalText(failure.result);
        notice.reason =
            passwordSet ? tr("%1 does not allow this with the password set: %2").arg(address, words)
                        : tr("%1 needs a password: %2").arg(address, words);
        notice.mayRetry = false;
        notice.passwordMends = true;
    } else if (error == MpdErrAck) {
        notice.reason = tr("%1 refused: %2").arg(address, refusalText(failure.result));
    } else if (error == MpdErrOverrun) {
        notice.reason = tr("%1 sent a line too long to read").arg(address);
    } else if (password && failure.notSent) {
        notice.reason = tr("The password cannot be sent: it holds a line break");
        notice.mayRetry = false;
        notice.passwordMends = true;
    } else if (error == MpdErrGeneral) {
        notice.reason = tr("%1 sent an answer that cannot be read").arg(address);
    } else {
        notice.reason = tr("The connection to %1 failed").arg(address);
    }
    return notice;
}

QString ConnectionNotice::retryingIn(int seconds) const
{
    if (lost)
        return tr("Connection lost. Retrying in %1 s").arg(seconds);
    return tr("%1. Retrying in %2 s").arg(reason, QString::number(seconds));
}
