// The playlist view: rebuilt from the server's whole playlist, and the clear command.
#include "controller/mainwidget.h"

#include <QListWidget>
#include <cstdio>

#include "views/generalui.h"

// An entry shows the title, or the path of a song without one.
static QString entryText(const MpdSong *song)
{
    const char *text = song->title != nullptr ? song->title : song->file;
    return QString::fromUtf8(text).simplified();
}

void MainWidget::updatePlaylist()
{
    if (!connected)
        return;

    QListWidget *view = panel->playlistView;
    // No repaint and no layout per entry while tens of thousands of them are appended.
    view->setUpdatesEnabled(false);
    view->clear();

    mpdSendPlaylistInfo(connection, -1);
    if (!checkError()) {
        view->setUpdatesEnabled(true);
        return;
    }
    while (MpdEntity *entity = mpdNextEntity(connection)) {
        if (entity->kind == MpdEntitySong) {
            const MpdSong *song = entity->song;
            const QIcon &icon = song->pos == markedRow ? currentEntryIcon : otherEntryIcon;
            view->addItem(new QListWidgetItem(icon, entryText(song)));
        } else {
            puts("wrong type");
        }
        mpdReleaseEntity(entity);
    }
    view->setUpdatesEnabled(true);

    // The loop also ends at a read that failed part-way; that failure ends the connection
    // instead of leaving a shortened list behind.
    if (!checkError())
        return;

    if (QListWidgetItem *item = view->item(markedRow))
        view->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void MainWidget::clearPlaylist()
{
    if (!connected)
        return;
    // The view follows at the next tick, when the server reports the new playlist version.
    mpdSendClear(connection);
    finishCommand();
}
