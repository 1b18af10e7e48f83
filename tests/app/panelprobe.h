// Reading the window in tests: which icon a widget shows, which playlist rows are marked,
// and what the notice says.
#ifndef KORVO_TESTS_PANELPROBE_H
#define KORVO_TESTS_PANELPROBE_H

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QString>
#include <vector>

#include "views/generalui.h"
#include "views/noticebar.h"

// True when the icon is the one loadIcon gives for the name: the loader shares one icon per
// name, so the same icon has the same cache key.
inline bool isIcon(const QIcon &icon, const char *name)
{
    return icon.cacheKey() == loadIcon(QLatin1String(name)).cacheKey();
}

// Rows of the playlist whose entry shows the current-song icon.
inline std::vector<int> markedRows(const QListWidget *view)
{
    std::vector<int> rows;
    for (int row = 0; row < view->count(); row++)
        if (isIcon(view->item(row)->icon(), "media-playlist-current"))
            rows.push_back(row);
    return rows;
}

// The notice of the main window as a person sees it: empty while the bar is hidden.
inline QString shownNotice(const QWidget *mainWidget)
{
    const NoticeBar *bar = mainWidget->findChild<NoticeBar *>();
    return bar != nullptr && bar->isVisibleTo(mainWidget) ? bar->textLabel->text() : QString();
}

#endif
