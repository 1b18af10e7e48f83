#include "views/entrymenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

EntryMenu::EntryMenu(QListWidget *list, const QString &title, bool openOnHold)
    : QObject(list), list(list), viewport(list->viewport())
{
    // No parent widget: a menu is a window of its own, and it goes with this object.
    entryMenu = new QMenu;
    entryMenu->setTitle(title);
    entryMenu->setAccessibleName(title);
    connect(entryMenu, SIGNAL(triggered(QAction *)), this, SLOT(actionTriggered(QAction *)));
    // The platform delivers a held press as a right-button press on the viewport.
    if (openOnHold)
        viewport->installEventFilter(this);
}

EntryMenu::~EntryMenu()
{
    delete entryMenu;
}

QAction *EntryMenu::addAction(const QString &text)
{
    return entryMenu->addAction(text);
}

void EntryMenu::openAt(int row, const QPoint &globalPos)
{
    menuRow = row;
    emit opened(row);
    entryMenu->popup(globalPos);
}

void EntryMenu::openBelow(int row)
{
    QListWidgetItem *item = list->item(row);
    if (item == nullptr)
        return;
    const QRect rect = list->visualItemRect(item);
    openAt(row, list->viewport()->mapToGlobal(
                    QPoint(rect.left() + rect.width() / 4, rect.center().y())));
}

bool EntryMenu::eventFilter(QObject *watched, QEvent *event)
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
        const int row = list->row(item);
        // A row without the menu takes the press as it would without one.
        if (rowFilter && !rowFilter(row))
            return false;
        list->setCurrentItem(item);
        // The press's release would end it as a click, which a list takes for a tap.
        releaseToSwallow = true;
        openAt(row, mouse->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && releaseToSwallow &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        releaseToSwallow = false;
        return true;
    }
    // A right-click also brings a context-menu request after its press, which has already
    // opened the menu.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
        return true;
    return false;
}

void EntryMenu::actionTriggered(QAction *action)
{
    const int row = menuRow;
    menuRow = -1;
    emit triggered(action, row);
}
