#include "views/icons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

// One icon per file: QIcon is implicitly shared, so the thousands of playlist entries that
// show the same icon share one image instead of each reading and parsing the file again.
// Keyed by the absolute path, so a change of working directory finds the other directory's
// files just as constructing the icon anew would.
static QHash<QString, QIcon> *iconCache = nullptr;

// The icons hold pixmaps, which must go before the application object does.
static void dropIconCache()
{
    delete iconCache;
    iconCache = nullptr;
}

QIcon loadIcon(const QString &name)
{
    const QString path = QStringLiteral("./pics/korvo/icons/%1").arg(name);
    if (!iconCache) {
        iconCache = new QHash<QString, QIcon>;
        qAddPostRoutine(dropIconCache);
    }
    const QString key = QFileInfo(path).absoluteFilePath();
    auto found = iconCache->constFind(key);
    if (found != iconCache->constEnd())
        return *found;
    const QIcon icon(path);
    iconCache->insert(key, icon);
    return icon;
}
