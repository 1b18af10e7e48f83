// The soft-key menu's entries as tests find them: each group's entries in the group's place,
// so an entry is found by its text whichever group it is in.
#ifndef KORVO_TESTS_APP_MENUENTRIES_H
#define KORVO_TESTS_APP_MENUENTRIES_H

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>

#include "platform/qsoftmenubar.h"

// The menu's entries and separators in the order shown, a group's own entries in its place.
inline QList<QAction *> menuEntries(QMenu *menu)
{
    QList<QAction *> entries;
    for (QAction *action : menu->actions()) {
        if (action->menu() != nullptr)
            entries += menuEntries(action->menu());
        else
            entries.append(action);
    }
    return entries;
}

// The soft-key menu of the panel, all its groups' entries included.
inline QList<QAction *> softMenuEntries(QWidget *panel)
{
    return menuEntries(QSoftMenuBar::menuFor(panel, QSoftMenuBar::AnyFocus));
}

#endif
