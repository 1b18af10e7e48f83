#include "views/playlistmenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

PlaylistMenu::PlaylistMenu(QListWidget *list)
    : QObject(list), list(list), viewport(list->viewport())
{
    setObjectName(QStringLiteral("korvo_playlistmenu"));
    // No parent widget: a menu is a window of its own, and it goes with this object.
    entryMenu = new QMenu;
    entryMenu->setTitle(tr("Playlist entry"));
    entryMenu->setAccessibleName(tr("Playlist entry"));
    playAction = entryMenu->addAction(tr("Play"));
    removeAction = entryMenu->addAction(tr("Remove from playlist"));
    moveToTopAction = entryMenu->addAction(tr("Move to top"));
    entryMenu->addSeparator();
    clearAction = entryMenu->addAction(tr("Clear playlist"));
    connect(entryMenu, SIGNAL(triggered(QAction *)), this, SLOT(actionTriggered(QAction *)));

    // The platform delivers a held press as a right-button press on the viewport.
    viewport->installEventFilter(this);
}

PlaylistMenu::~PlaylistMenu()
{
    delete entryMenu;
}

void PlaylistMenu::addQueueActions()
{
    if (playNextAction != nullptr)
        return;
    playNextAction = new QAction(tr("Play next"), entryMenu);
    entryMenu->insertAction(removeAction, playNextAction);
    reorderAction = new QAction(tr("Reorder"), entryMenu);
    entryMenu->insertAction(clearAction, reorderAction);
    entryMenu->insertSeparator(clearAction);
}

void PlaylistMenu::openAt(int row, const QPoint &globalPos)
{
    menuRow = row;
    emit opened(row);
    entryMenu->popup(globalPos);
}

bool PlaylistMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != viewport)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        QListWidgetItem *item = list->itemAt(mouse->position().toPoint());
        if (item == nullptr)
            return false;
        list->setCurrentItem(item);
        openAt(list->row(item), mouse->globalPosition().toPoint());
        return true;
    }
    // A right-click also brings a context-menu request after its press, which has already
    // opened the menu.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
        return true;
    return false;
}

void PlaylistMenu::actionTriggered(QAction *action)
{
    const int row = menuRow;
    menuRow = -1;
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
