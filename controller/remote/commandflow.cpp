#include "controller/remote/commandflow.h"

#include "controller/notice/connectionnotice.h"
#include "controller/session/session.h"
#include "views/noticebar.h"

CommandFlow::CommandFlow(Session *session, NoticeBar *notice, QObject *parent)
    : QObject(parent), session(session), notice(notice)
{
    connect(session, &Session::connected, this, &CommandFlow::connectionMade);
}

// Another connection may be to another server, which knows other commands.
void CommandFlow::connectionMade()
{
    unknownCommands.clear();
}

void CommandFlow::original(Requester::Sender send)
{
    ++underWay;
    session->main()->request(std::move(send), nullptr, [this](const RequestResult &result) {
        --underWay;
        // Every other error has ended the connection already.
        if (result.refused())
            session->fail(result);
    });
}

void CommandFlow::added(Requester::Sender send, Done done)
{
    ++underWay;
    session->main()->request(std::move(send), nullptr, [this, done](const RequestResult &result) {
        --underWay;
        if (result.refused())
            showTransient(refusalText(result), result.needsPassword());
        else if (result.ok())
            dropTransient();
        if (done)
            done(result);
    });
}

void CommandFlow::feature(const char *command, Requester::Sender send, Done done)
{
    const QByteArray word(command);
    const auto known = unknownCommands.constFind(word);
    if (known != unknownCommands.constEnd()) {
        showTransient(refusalText(known.value()), known.value().needsPassword());
        if (done)
            done(known.value());
        return;
    }
    added(std::move(send), [this, word, done](const RequestResult &result) {
        if (result.unknownCommand() && session->isReady())
            unknownCommands.insert(word, result);
        if (done)
            done(result);
    });
}

bool CommandFlow::knows(const char *command) const
{
    return !unknownCommands.contains(QByteArray(command));
}

QString CommandFlow::refusalText(const RequestResult &result) const
{
    LinkFailure failure;
    failure.result = result;
    return ConnectionNotice::describe(failure, session->host(), session->port(), session->timeout(),
                                      !session->password().isEmpty())
        .text();
}

void CommandFlow::showTransient(const QString &text, bool offerPassword)
{
    transientNotice = text;
    notice->showNotice(text, false, offerPassword);
}

// A refusal or a missing volume control that was said before has been overtaken; a notice
// that has replaced it since stays.
void CommandFlow::dropTransient()
{
    if (!transientNotice.isEmpty() && notice->text() == transientNotice)
        notice->clearNotice();
    transientNotice.clear();
}
