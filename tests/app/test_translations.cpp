// The translations: the built German and French files loaded for a locale, as the program
// loads them, and the window's texts in that language.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <string>
#include <vector>

#include "app/translations.h"
#include "platform/qsoftmenubar.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/menuentries.h"
#include "views/noticebar.h"

namespace
{

// The build tree's translations, next to the program.
QString builtTranslations()
{
    const QByteArray binary = qgetenv("KORVO_BINARY");
    return QFileInfo(QString::fromLocal8Bit(binary.isEmpty() ? "build/korvo" : binary))
               .absolutePath() +
           "/translations";
}

// Takes away every translator that installTranslations() gave the application.
void removeTranslations()
{
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

class Translations : public MainWidgetTest
{
protected:
    void TearDown() override
    {
        MainWidgetTest::TearDown();
        removeTranslations();
    }

    // The window's label before it connects, and its menu's entries.
    std::vector<std::string> windowTexts()
    {
        // Nothing listens there; the attempt is never run, as no event is processed.
        storeServer("127.0.0.1", FakeServer::unusedPort());
        output.start();
        createWidget();
        output.stop();
        std::vector<std::string> texts = {panel->infoLabel->text().toStdString()};
        QMenu *menu = QSoftMenuBar::menuFor(panel, QSoftMenuBar::AnyFocus);
        for (QAction *action : menuEntries(menu))
            if (!action->isSeparator())
                texts.push_back(action->text().toStdString());
        return texts;
    }
};

TEST_F(Translations, TheLocaleSelectsTheLanguageOfTheWindow)
{
    struct Case {
        const char *locale;
        const char *language;
        std::vector<std::string> firstTexts; // the label, then the menu's first two entries
        std::string exit;
    };
    const std::vector<Case> cases = {
        {"de_DE", "de", {"Nicht verbunden", "Verbinden", "Trennen"}, "Beenden"},
        {"de_AT", "de", {"Nicht verbunden", "Verbinden", "Trennen"}, "Beenden"},
        {"fr_FR", "fr", {"Non connecté", "Se connecter", "Se déconnecter"}, "Quitter"},
        {"fr_CA", "fr", {"Non connecté", "Se connecter", "Se déconnecter"}, "Quitter"},
        // Languages without a translation keep the English texts.
        {"en_US", "", {"Not connected", "Connect", "Disconnect"}, "Exit"},
        {"es_ES", "", {"Not connected", "Connect", "Disconnect"}, "Exit"},
        {"C", "", {"Not connected", "Connect", "Disconnect"}, "Exit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(installTranslations(QLocale(c.locale), {builtTranslations()}).toStdString(),
                  c.language);
        const std::vector<std::string> texts = windowTexts();
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), c.firstTexts);
        EXPECT_EQ(texts.back(), c.exit);
        widget.reset();
        removeTranslations();
    }
}

TEST_F(Translations, TheFirstFolderThatHoldsTheLanguageServes)
{
    QTemporaryDir empty;
    EXPECT_EQ(installTranslations(QLocale("de_DE"), {empty.path(), builtTranslations()}), "de");
    EXPECT_EQ(windowTexts().front(), "Nicht verbunden");
    widget.reset();
    removeTranslations();
    EXPECT_EQ(installTranslations(QLocale("de_DE"), {empty.path()}), "");
    EXPECT_EQ(windowTexts().front(), "Not connected");
}

// A notice is put together from translated pieces: the sentence and the system's reason.
TEST_F(Translations, ARefusedAttemptIsToldInTheLanguage)
{
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"de_DE", "127.0.0.1:%1 ist nicht erreichbar: Verbindung abgelehnt"},
        {"fr_FR", "Impossible de joindre 127.0.0.1:%1\u00a0: connexion refusée"},
        {"en_US", "Cannot reach 127.0.0.1:%1: connection refused"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        installTranslations(QLocale(c.first), {builtTranslations()});
        const int port = FakeServer::unusedPort();
        storeServer("127.0.0.1", port);
        output.start();
        createAndConnect();
        NoticeBar *notice = widget->findChild<NoticeBar *>();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(waitUntil([notice] { return !notice->text().isEmpty(); }));
        output.stop();
        EXPECT_EQ(notice->text().toStdString(),
                  QString::fromStdString(c.second).arg(port).toStdString());
        widget.reset();
        removeTranslations();
    }
}

// Every text of each translation is finished, and keeps the placeholders of its source, so
// that no translated text loses the host name or shows a raw "%1".
TEST(TranslationFiles, EveryTextIsTranslatedWithItsPlaceholders)
{
    for (const char *name : {"translations/korvo_de.ts", "translations/korvo_fr.ts"}) {
        SCOPED_TRACE(name);
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "run the tests from the repository root";
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpression message(
            "<message>\\s*<source>(.*?)</source>.*?<translation([^>]*)>(.*?)</translation>",
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression placeholder("%\\d");
        int count = 0;
        for (auto match = message.globalMatch(text); match.hasNext(); count++) {
            const QRegularExpressionMatch m = match.next();
            const QString source = m.captured(1), attributes = m.captured(2),
                          translation = m.captured(3);
            SCOPED_TRACE(source.toStdString());
            EXPECT_FALSE(attributes.contains("unfinished"));
            EXPECT_FALSE(translation.trimmed().isEmpty());
            QStringList wanted, found;
            for (auto p = placeholder.globalMatch(source); p.hasNext();)
                wanted << p.next().captured();
            for (auto p = placeholder.globalMatch(translation); p.hasNext();)
                found << p.next().captured();
            wanted.sort();
            found.sort();
            EXPECT_EQ(found, wanted);
        }
        EXPECT_GT(count, 0);
    }
}

} // namespace
