#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList translationFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(program + QStringLiteral("/" KORVO_INSTALLED_TRANSLATIONS)),
            program + QStringLiteral("/translations")};
}

QString installTranslations(const QLocale &locale, const QStringList &folders)
{
    QCoreApplication *app = QCoreApplication::instance();
    auto *own = new QTranslator(app);
    bool loaded = false;
    for (const QString &folder : folders) {
        loaded = own->load(locale, QStringLiteral("korvo"), QStringLiteral("_"), folder);
        if (loaded)
            break;
    }
    if (!loaded) {
        delete own;
        return QString();
    }
    QCoreApplication::installTranslator(own);

    // Qt's texts (the standard dialog buttons) follow in the same language only, so that a
    // language korvo lacks does not show up in the buttons alone.
    const QString language = own->language();
    auto *qt = new QTranslator(app);
    if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}
