// The two paths of a command to the main connection: the original controls' commands, whose
// refusal ends the connection, and the window's own added commands, whose refusal is said
// in the notice and keeps it.
#ifndef KORVO_CONTROLLER_COMMANDFLOW_H
#define KORVO_CONTROLLER_COMMANDFLOW_H

#include <QObject>
#include <QString>
#include <functional>

#include "controller/requester.h"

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
    // The server's refusal as the notice says it.
    QString refusalText(const RequestResult &result) const;

    // A notice about one of the window's own commands, which the next command that succeeds
    // takes away again.
    void showTransient(const QString &text);
    void dropTransient();

private:
    Session *session;
    NoticeBar *notice;
    // The notice that showTransient() put up last, while it may still be shown.
    QString transientNotice;
};

#endif
