// Editing the playlist from an entry's menu: play, remove, move to the top, clear. These are
// the window's own commands: a refusal keeps the connection.
#include "controller/mainwidget.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "controller/commandflow.h"
#include "platform/qtopiaapplication.h"
#include "views/generalui.h"

// Each edit changes the server's playlist version; the view follows at the next tick.

void MainWidget::playEntry(int row)
{
    // The same command as a tap on the entry, as long as the entry is still there.
    if (!connected || panel->playlistView->item(row) == nullptr)
        return;
    commands->added([row](MpdConnection *conn) { mpdSendPlayPos(conn, row); });
}

void MainWidget::removeEntry(int row)
{
    if (!connected)
        return;
    commands->added([row](MpdConnection *conn) { mpdSendDelete(conn, row); });
}

void MainWidget::moveEntryToTop(int row)
{
    if (!connected)
        return;
    commands->added([row](MpdConnection *conn) { mpdSendMove(conn, row, 0); });
}

// Clearing cannot be undone, so it is asked first.
void MainWidget::confirmClearPlaylist()
{
    if (!connected)
        return;
    QDialog dialog(this, Qt::WindowFlags());
    dialog.setWindowTitle(tr("Clear playlist"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *question = new QLabel(tr("Clear the whole playlist?"), &dialog);
    question->setWordWrap(true);
    layout->addWidget(question);
    layout->addStretch(1);
    if (QtopiaApplication::execDialog(&dialog, false) && connected)
        commands->added(mpdSendClear);
}
