// The icon loader that every icon of the program goes through.
#ifndef KORVO_VIEWS_ICONS_H
#define KORVO_VIEWS_ICONS_H

#include <QIcon>
#include <QString>
#include <QStringList>

// The folders searched for icons, in order: "./pics/korvo/icons" in the working directory
// first; then the installed data folder (share/korvo/pics/korvo/icons under the program's
// prefix, then under the configured prefix); then beside the program; and for the program in
// the build folder, the source tree's icons.
QStringList iconFolders();

// The icon in the file of that name (used as it is, no extension added) in the first folder
// that has it; a name that no folder has gives an icon without image.
QIcon loadIcon(const QString &name);

#endif
