// A menu for one entry of a list: opened by a held press or a right-click on the entry, or
// by the caller (after a tap).
#ifndef KORVO_VIEWS_ENTRYMENU_H
#define KORVO_VIEWS_ENTRYMENU_H

#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QListWidget;
class QMenu;

class EntryMenu : public QObject
{
    Q_OBJECT
public:
    // Which rows have the menu; every row when none is set.
    using RowFilter = std::function<bool(int row)>;

    // The menu object is a child of the list. With `openOnHold` a held press on an entry
    // that the filter lets through opens it; otherwise only openAt() does.
    EntryMenu(QListWidget *list, const QString &title, bool openOnHold = true);
    ~EntryMenu() override;

    QAction *addAction(const QString &text);
    void setRowFilter(RowFilter filter) { rowFilter = std::move(filter); }
    QMenu *menu() const { return entryMenu; }
    // The row the open menu was opened on, or -1.
    int row() const { return menuRow; }
    // Opens the menu for the row with its top left corner at the point.
    void openAt(int row, const QPoint &globalPos);
    // Opens the menu for the row below the middle of its entry.
    void openBelow(int row);

signals:
    // The menu is about to open on the row: the moment to note which entry it shows.
    void opened(int row);
    void triggered(QAction *action, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void actionTriggered(QAction *action);

private:
    // The viewport is kept as a plain object: events may reach it while the list is being
    // destroyed, when the list is no longer a list.
    QListWidget *list;
    QObject *viewport;
    QMenu *entryMenu;
    RowFilter rowFilter;
    int menuRow = -1;
    bool releaseToSwallow = false;
};

#endif
