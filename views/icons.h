// The icon loader that every icon of the program goes through.
#ifndef KORVO_VIEWS_ICONS_H
#define KORVO_VIEWS_ICONS_H

#include <QIcon>
#include <QString>

// The icon in the file "./pics/korvo/icons/" + name, relative to the working directory; the
// name is used as the file name as it is, and a missing file gives an icon without image.
QIcon loadIcon(const QString &name);

#endif
