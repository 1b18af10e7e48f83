#include "controller/remote/commandflow.h"

#include "controller/notice/connectionnotice.h"
#include "controller/session/session.h"
#include "views/noticebar.h"

CommandFlow::CommandFlow(Session *session, NoticeBar *notice, QObject *parent)
    : QObject(parent), session(session), notice(notice)
{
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
    if (!knows(command)) {
        const RequestResult known = session->record().refusalOf(word);
        showTransient(refusalText(known), known.needsPassword());
        if (done)
            done(known);
        return;
    }
    // The main connection notes an unknown command's refusal in the record by itself.
    added(std::move(send), std::move(done));
}

bool CommandFlow::knows(const char *command) const
{
    return session->main()->knows(command);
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
