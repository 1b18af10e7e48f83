// Loads the translations of the user's language: korvo's own, and Qt's for its standard texts.
#ifndef KORVO_APP_TRANSLATIONS_H
#define KORVO_APP_TRANSLATIONS_H

#include <QLocale>
#include <QString>
#include <QStringList>

// The folders that may hold korvo_<language>.qm: the installed one, relative to the program
// (bin/../share/korvo/translations), and the build tree's, next to the program.
QStringList translationFolders();

// Installs the translator of the first of the locale's languages that korvo has been
// translated into, searched in the folders in turn, and Qt's own translation of that
// language where it is installed. Returns the language loaded ("de", "fr"), or an empty
// text when korvo has no translation for the locale, which then keeps the English texts.
// Needs the application object; the translators live as long as it does.
QString installTranslations(const QLocale &locale, const QStringList &folders);

#endif
