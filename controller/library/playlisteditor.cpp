#include "controller/library/playlisteditor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "controller/remote/commandflow.h"
#include "controller/session/session.h"
#include "platform/qtopiaapplication.h"

// Each edit changes the server's playlist version; the view follows at the next tick.

PlaylistEditor::PlaylistEditor(Session *session, CommandFlow *commands, QListWidget *view,
                               QWidget *window, QObject *parent)
    : QObject(parent), session(session), commands(commands), view(view), window(window)
{
}

void PlaylistEditor::play(int row)
{
    // The same command as a tap on the entry, as long as the entry is still there.
    if (!session->isReady() || view->item(row) == nullptr)
        return;
    commands->added([row](MpdConnection *conn) { mpdSendPlayPos(conn, row); });
}

void PlaylistEditor::remove(int row)
{
    if (!session->isReady())
        return;
    commands->feature("delete", [row](MpdConnection *conn) { mpdSendDelete(conn, row); });
}

void PlaylistEditor::moveToTop(int row)
{
    if (!session->isReady())
        return;
    commands->feature("move", [row](MpdConnection *conn) { mpdSendMove(conn, row, 0); });
}

void PlaylistEditor::confirmClear()
{
    if (!session->isReady())
        return;
    QDialog dialog(window, Qt::WindowFlags());
    dialog.setWindowTitle(QCoreApplication::translate("MainWidget", "Clear playlist"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *question =
        new QLabel(QCoreApplication::translate("MainWidget", "Clear the whole playlist?"), &dialog);
    question->setWordWrap(true);
    layout->addWidget(question);
    layout->addStretch(1);
    if (QtopiaApplication::execDialog(&dialog, false) && session->isReady())
        commands->added(mpdSendClear);
}
