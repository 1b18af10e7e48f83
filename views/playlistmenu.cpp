/*
 * Fills an entry menu with the playlist's actions and turns each triggered action into its own
 * signal, with the row passed on where the action concerns one entry. The two queue actions join
 * only after addQueueActions().
 */
#include "views/playlistmenu.h"

#include <QAction>
#include <QMenu>

PlaylistMenu::PlaylistMenu(QListWidget *list) : EntryMenu(list, tr("Playlist entry"))
{
    setObjectName(QStringLiteral("korvo_playlistmenu"));
    playAction = addAction(tr("Play"));
    removeAction = addAction(tr("Remove from playlist"));
    moveToTopAction = addAction(tr("Move to top"));
    menu()->addSeparator();
    clearAction = addAction(tr("Clear playlist"));
    connect(this, &EntryMenu::triggered, this, &PlaylistMenu::actionChosen);
}

void PlaylistMenu::addQueueActions()
{
    // A second call would otherwise insert both actions again.
    if (playNextAction != nullptr)
        return;
    playNextAction = new QAction(tr("Play next"), menu());
    // Inserting before existing actions gives the order Play, Play next, Remove, Move to top,
    // separator, Reorder, separator, Clear.
    menu()->insertAction(removeAction, playNextAction);
    reorderAction = new QAction(tr("Reorder"), menu());
    menu()->insertAction(clearAction, reorderAction);
    menu()->insertSeparator(clearAction);
}

void PlaylistMenu::actionChosen(QAction *action, int row)
{
    if (action == playAction)
        emit playRequested(row);
    else if (action == playNextAction)
        emit playNextRequested(row);
    else if (action == reorderAction)
        emit reorderRequested(row);
    else if (action == removeAction)
        emit removeRequested(row);
    else if (action == moveToTopAction)
        emit moveToTopRequested(row);
    else if (action == clearAction)
        emit clearRequested();
}
