// The menu of a playlist entry, opened by a long press or a right-click on the entry.
#ifndef KORVO_VIEWS_PLAYLISTMENU_H
#define KORVO_VIEWS_PLAYLISTMENU_H

#include <QObject>
#include <QPoint>

class QAction;
class QListWidget;
class QMenu;

class PlaylistMenu : public QObject
{
    Q_OBJECT
public:
    // Watches the list's presses; the menu object is a child of the list.
    explicit PlaylistMenu(QListWidget *list);
    ~PlaylistMenu() override;

    QMenu *menu() const { return entryMenu; }
    // The row the open menu was opened on, or -1.
    int row() const { return menuRow; }
    // Opens the menu for the entry at the row, with its top left corner at the point.
    void openAt(int row, const QPoint &globalPos);
    // Adds "Play next" and "Reorder", for a controller that acts on them.
    void addQueueActions();

signals:
    // The menu is about to open on the row: the moment to note which song it shows.
    void opened(int row);
    void playRequested(int row);
    void playNextRequested(int row);
    void reorderRequested(int row);
    void removeRequested(int row);
    void moveToTopRequested(int row);
    void clearRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void actionTriggered(QAction *action);

private:
    // The menu object is a child of the list, so the list outlives it. The viewport is kept
    // as a plain object: events may reach it while the list is being destroyed, when the
    // list is no longer a list.
    QListWidget *list;
    QObject *viewport;
    QMenu *entryMenu;
    QAction *playAction;
    QAction *removeAction;
    QAction *moveToTopAction;
    QAction *clearAction;
    QAction *playNextAction = nullptr;
    QAction *reorderAction = nullptr;
    int menuRow = -1;
};

#endif
