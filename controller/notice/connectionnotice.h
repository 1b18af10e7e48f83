// The words that tell the user why the connection failed or ended, for the notice bar.
#ifndef KORVO_CONTROLLER_CONNECTIONNOTICE_H
#define KORVO_CONTROLLER_CONNECTIONNOTICE_H

#include <QCoreApplication>
#include <QString>

struct LinkFailure;

// One failure of the connection as the user reads it: the reason, with the server's
// address, and whether trying again may help.
class ConnectionNotice
{
    Q_DECLARE_TR_FUNCTIONS(ConnectionNotice)
public:
    // Describes a failure by its cause: the error, the stage it came at, the system's error
    // number and the refusal's code; never by the words of the error text. `timeoutSeconds`,
    // the time-out the connection had, is named when a server did not answer in time, and a
    // longer one suggested while the settings allow one; 0 names none and suggests one.
    // `passwordSet` tells whether the connection sent a password, so that a refusal for want
    // of permission asks for one or for another.
    static ConnectionNotice describe(const LinkFailure &failure, const QString &host, int port,
                                     double timeoutSeconds = 0, bool passwordSet = false);

    // The reason, as shown while nothing retries.
    QString text() const { return reason; }
    // The reason with the time left until the next automatic attempt.
    QString retryingIn(int seconds) const;
    // False when another attempt would fail the same way (a refused password, a command
    // that needs a password).
    bool retryable() const { return mayRetry; }
    // True when the password is what mends it: the notice offers the way to the password.
    bool offersPassword() const { return passwordMends; }

private:
    QString reason;
    bool lost = false;
    bool mayRetry = true;
    bool passwordMends = false;
};

#endif
