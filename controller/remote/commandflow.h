// The two paths of a command to the main connection: the original controls' commands, whose
// refusal ends the connection, and the window's own added commands, whose refusal is said
// in the notice and keeps it.
#ifndef KORVO_CONTROLLER_COMMANDFLOW_H
#define KORVO_CONTROLLER_COMMANDFLOW_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "controller/session/requester.h"

class NoticeBar;
class Session;

class CommandFlow : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const RequestResult &result)>;

    CommandFlow(Session *session, NoticeBar *notice, QObject *parent = nullptr);

    // A command of the original controls: any error, a refusal included, ends the
    // connection with the report.
    void original(Requester::Sender send);
    // A command of the window's own controls. A refusal keeps the connection and shows the
    // server's words in the notice; a success takes an earlier refusal's notice away.
    // `done` hears the result either way.
    void added(Requester::Sender send, Done done = Done());
    // An added command that a server may not know. Once the server has answered it with
    // unknown command (ACK 5), the feature is off for the rest of the connection: nothing is
    // sent, the notice says why again, and `done` hears the refusal. `command` is the
    // command's word on the wire ("seek", "setvol"...).
    void feature(const char *command, Requester::Sender send, Done done = Done());
    // Commands given through this flow that their server has not answered yet.
    int commandsUnderWay() const { return underWay; }
    // False once the server has refused `command` as unknown on this connection.
    bool knows(const char *command) const;
    // The server's refusal as the notice says it.
    QString refusalText(const RequestResult &result) const;

    // A notice about one of the window's own commands, which the next command that succeeds
    // takes away again; with the way to the password when a password is what mends it.
    void showTransient(const QString &text, bool offerPassword = false);
    void dropTransient();

private:
    Session *session;
    NoticeBar *notice;
    // The notice that showTransient() put up last, while it may still be shown.
    QString transientNotice;
    int underWay = 0;
};

#endif
