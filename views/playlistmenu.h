// The menu of a playlist entry, opened by a long press or a right-click on the entry: the
// entry menu with the playlist's actions, each told by a signal of its own.
#ifndef KORVO_VIEWS_PLAYLISTMENU_H
#define KORVO_VIEWS_PLAYLISTMENU_H

#include "views/entrymenu.h"

class PlaylistMenu : public EntryMenu
{
    Q_OBJECT
public:
    // Watches the list's presses; the menu object is a child of the list.
    explicit PlaylistMenu(QListWidget *list);

    // Adds "Play next" and "Reorder", for a controller that acts on them.
    void addQueueActions();

signals:
    void playRequested(int row);
    void playNextRequested(int row);
    void reorderRequested(int row);
    void removeRequested(int row);
    void moveToTopRequested(int row);
    void clearRequested();

private slots:
    void actionChosen(QAction *action, int row);

private:
    QAction *playAction;
    QAction *removeAction;
    QAction *moveToTopAction;
    QAction *clearAction;
    QAction *playNextAction = nullptr;
    QAction *reorderAction = nullptr;
};

#endif
