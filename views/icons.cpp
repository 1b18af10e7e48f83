#include "views/icons.h"

#include <QCoreApplication>
#include <QDir>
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

QStringList iconFolders()
{
    QStringList folders = {QStringLiteral("./pics/korvo/icons")};
    if (!QCoreApplication::instance())
        return folders;
    const QString program = QCoreApplication::applicationDirPath();
    folders << QDir::cleanPath(program + QStringLiteral("/" KORVO_INSTALLED_ICONS))
            << QStringLiteral(KORVO_PREFIX_ICONS) << program + QStringLiteral("/pics/korvo/icons");
    // The program in the build folder has its icons in the source tree.
    if (QFileInfo(program) == QFileInfo(QStringLiteral(KORVO_BUILD_DIR)))
        folders << QStringLiteral(KORVO_SOURCE_ICONS);
    folders.removeDuplicates();
    return folders;
}

// The icon's file in the first folder that has it; the working directory's when none has.
static QString iconPath(const QString &name)
{
    const QStringList folders = iconFolders();
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return folders.first() + QLatin1Char('/') + name;
}

QIcon loadIcon(const QString &name)
{
    const QString path = iconPath(name);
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
