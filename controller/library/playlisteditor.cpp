#include "controller/library/playlisteditor.h"

#include <QCoreApplication>
#include <QListWidget>

#include "controller/remote/commandflow.h"
#include "controller/session/session.h"
#include "views/confirmdialog.h"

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
    // A question whose yes cannot be undone: its button says what it does, and Cancel is
    // the default, as for the stored playlists' questions.
    const bool yes =
        ConfirmDialog::ask(window, QCoreApplication::translate("MainWidget", "Clear playlist"),
                           QCoreApplication::translate("MainWidget", "Clear the whole playlist?"),
                           QCoreApplication::translate("MainWidget", "Clear"));
    if (yes && session->isReady())
        commands->added(mpdSendClear);
}
