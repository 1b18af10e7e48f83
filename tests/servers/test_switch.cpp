// Switching between saved servers from the main screen: two taps, each server with its own
// password, nothing of the old server left on screen, and a command under way dropped with a
// notice rather than sent to the other server.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <thread>

#include "controller/covers/coverflow.h"
#include "controller/library/librarymenu.h"
#include "controller/servers/serversflow.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/modaldialog.h"
#include "views/entrymenu.h"
#include "views/nowplayingview.h"
#include "views/searchdialog.h"
#include "views/serverdialog.h"
#include "views/serverlistdialog.h"
#include "views/serverswitcher.h"

namespace
{

using Lines = std::vector<std::string>;

// A server that wants `password` (none when empty) and plays a queue of one song titled
// `title`; a "next" takes `slowNextMs` to answer.
FakeServer::Handler answers(const std::string &password, const std::string &title,
                            int slowNextMs = 0)
{
    return [=](const std::string &line) -> std::string {
        if (line.rfind("password ", 0) == 0)
            return line == "password \"" + password + "\""
                       ? std::string("OK\n")
                       : std::string("ACK [3@0] {password} incorrect password\n");
        if (line == "status")
            return statusAnswer("play", 0, 10, 200, 7);
        const SongTags song = {title + ".mp3", title, "Artist", "Album"};
        if (line == "currentsong")
            return currentSongAnswer(song);
        if (line == "playlistinfo \"-1\"")
            return playlistAnswer({song});
        if (line == "next" && slowNextMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowNextMs));
        return "OK\n";
    };
}

class SwitchTest : public MainWidgetTest
{
protected:
    // The study (the current server, in the single server's keys) and the kitchen, saved.
    void storeTwoServers(const QString &kitchenPassword)
    {
        storeServer("127.0.0.1", server.port());
        QSettings settings;
        settings.setValue("Servers/size", 2);
        settings.setValue("Servers/current", "Study");
        settings.setValue("Servers/1/name", "Study");
        settings.setValue("Servers/2/name", "Kitchen");
        settings.setValue("Servers/2/host", "127.0.0.1");
        settings.setValue("Servers/2/port", kitchen.port());
        settings.setValue("Servers/2/password", kitchenPassword);
        settings.setValue("Servers/2/stream", "http://127.0.0.1:8000/kitchen");
        settings.sync();
    }

    void startServers(int slowNextMs = 0)
    {
        server.greet().serve(answers("", "Study song", slowNextMs));
        for (int i = 0; i < 2; ++i)
            server.nextConnection().greet().serve(answers("", "Study song", slowNextMs));
        server.start();
        kitchen.greet().serve(answers("pw-kitchen", "Kitchen song"));
        for (int i = 0; i < 2; ++i)
            kitchen.nextConnection().greet().serve(answers("pw-kitchen", "Kitchen song"));
        kitchen.start();
    }

    // The two taps: the switcher, then the server's row in its list.
    void switchTo(const QString &name)
    {
        ServerSwitcher *switcher = widget->servers()->switcher();
        ASSERT_EQ(switcher->accessibleName(), QStringLiteral("Server"));
        switcher->click();
        ServerListDialog *dialog = widget->servers()->listDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        const auto rows = dialog->list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name.toStdString();
        emit dialog->list->itemActivated(rows.first());
        EXPECT_FALSE(dialog->isVisible());
    }

    bool shows(const char *title) const
    {
        return panel->infoLabel->text().contains(QString::fromUtf8(title));
    }

    FakeServer kitchen;
};

TEST_F(SwitchTest, TwoTapsSwitchToTheOtherServerWithItsOwnPasswordAndItsFirstStatusWithinASecond)
{
    startServers();
    storeTwoServers("pw-kitchen");
    createAndConnect();
    ASSERT_TRUE(waitUntil([&] { return shows("Study song"); }));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Study - korvo"));
    EXPECT_EQ(widget->servers()->switcher()->serverName(), QStringLiteral("Study"));
    widget->covers()->openNowPlaying();
    ASSERT_NE(widget->covers()->nowPlaying(), nullptr);
    EXPECT_EQ(widget->covers()->nowPlaying()->serverLabel->text(), QStringLiteral("Study"));
    widget->covers()->closeNowPlaying();

    output.start();
    QElapsedTimer clock;
    clock.start();
    switchTo("Kitchen");
    // No row of the old server stays while the new one's are read.
    EXPECT_EQ(entryTexts(), Lines{});
    ASSERT_TRUE(waitUntil([&] { return shows("Kitchen song"); }));
    RecordProperty("firstStatusMs", static_cast<int>(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 1000);
    settle();
    EXPECT_EQ(output.stopLines(), (Lines{"Disconnect()", "Connected==0", "Trying to connect...",
                                         "Connect()", "Connected==1"}));
    EXPECT_EQ(entryTexts(), Lines{"Kitchen song"});
    const Lines kitchenLines = kitchen.receivedLines();
    ASSERT_GE(kitchenLines.size(), 4u);
    EXPECT_EQ(Lines(kitchenLines.begin(), kitchenLines.begin() + 4),
              (Lines{"password \"pw-kitchen\"", "status", "currentsong", "playlistinfo \"-1\""}));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Kitchen - korvo"));
    EXPECT_EQ(widget->servers()->switcher()->serverName(), QStringLiteral("Kitchen"));
    // Its stream is the one to listen to now, where listening reads it.
    EXPECT_EQ(widget->servers()->currentStreamAddress(),
              QStringLiteral("http://127.0.0.1:8000/kitchen"));
    EXPECT_EQ(QSettings().value("Stream/url").toString(),
              QStringLiteral("http://127.0.0.1:8000/kitchen"));
    widget->covers()->openNowPlaying();
    EXPECT_EQ(widget->covers()->nowPlaying()->serverLabel->text(), QStringLiteral("Kitchen"));
    widget->covers()->closeNowPlaying();
    EXPECT_EQ(noticeText(), QString());

    // And back: the study wants no password, and gets none.
    server.clearReceived();
    switchTo("Study");
    ASSERT_TRUE(waitUntil([&] { return shows("Study song"); }));
    settle();
    for (const std::string &line : server.receivedLines())
        EXPECT_EQ(line.find("password"), std::string::npos) << line;
    EXPECT_EQ(noticeText(), QString());
    EXPECT_EQ(QSettings().value("Host/password").toString(), QString());
    EXPECT_EQ(QSettings().value("Stream/url").toString(), QString());
}

// What the library dialogs showed of the old server goes with the switch.
TEST_F(SwitchTest, TheLibraryDialogsForgetTheOldServer)
{
    startServers();
    storeTwoServers("pw-kitchen");
    createAndConnect();
    ASSERT_TRUE(waitUntil([&] { return shows("Study song"); }));
    auto *library = widget->findChild<LibraryMenu *>();
    ASSERT_NE(library, nullptr);
    library->showSearch();
    SearchDialog *search = library->searchDialog();
    ASSERT_NE(search, nullptr);
    search->searchField->setText("study");
    search->setResults({{"Study song", "Artist", "Album"}}, 1);
    search->hide();
    ASSERT_EQ(search->resultList->count(), 1);

    switchTo("Kitchen");
    ASSERT_TRUE(waitUntil([&] { return shows("Kitchen song"); }));
    EXPECT_EQ(search->resultList->count(), 0);
    EXPECT_EQ(search->searchField->text(), QString());
    EXPECT_FALSE(search->isVisible());
}

TEST_F(SwitchTest, TheNoticeNeverShowsTheOtherServersRefusal)
{
    startServers();
    storeTwoServers("not the kitchen's");
    createAndConnect();
    ASSERT_TRUE(waitUntil([&] { return shows("Study song"); }));
    switchTo("Kitchen");
    ASSERT_TRUE(waitUntil([&] { return noticeText() == "The server refused the password"; }));
    EXPECT_FALSE(isConnected());

    switchTo("Study");
    ASSERT_TRUE(waitUntil([&] { return shows("Study song"); }));
    settle();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(SwitchTest, ACommandUnderWayIsDroppedWithANoticeAndNeverReachesTheOtherServer)
{
    startServers(600);
    storeTwoServers("pw-kitchen");
    createAndConnect();
    ASSERT_TRUE(waitUntil([&] { return shows("Study song"); }));
    widget->nextSong();
    switchTo("Kitchen");
    ASSERT_TRUE(waitUntil([&] { return shows("Kitchen song"); }));
    settle();
    EXPECT_TRUE(waitUntil([&] {
        return noticeText() == "A command for Study was dropped on the switch to Kitchen";
    }));
    for (const std::string &line : kitchen.receivedLines())
        EXPECT_NE(line, "next");
}

// An attempt owns the connection until it has decided: a switch asked for meanwhile follows
// it, and the attempt's end is not taken for the new server's.
TEST_F(SwitchTest, ASwitchDuringAnAttemptFollowsOnceTheAttemptHasDecided)
{
    // The study takes the connection and never greets; the attempt waits out its time-out.
    server.stopReading();
    server.start();
    kitchen.greet().serve(answers("pw-kitchen", "Kitchen song"));
    kitchen.start();
    storeTwoServers("pw-kitchen");
    output.start();
    createWidget();
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget->session()->isAttempting());
    switchTo("Kitchen");
    ASSERT_TRUE(waitUntil([&] { return shows("Kitchen song"); }, 10000));
    settle();
    const Lines printed = output.stopLines();
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(Lines(printed.end() - 4, printed.end()),
              (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "Trying to connect..."), 2);
    EXPECT_EQ(kitchen.receivedLines().front(), "password \"pw-kitchen\"");
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(SwitchTest, TheListAddsAServerAndRefusesBadInputInTheFormWithASentence)
{
    startServers();
    storeTwoServers("pw-kitchen");
    createAndConnect();
    widget->servers()->switcher()->click();
    ServerListDialog *dialog = widget->servers()->listDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->list->findItems("Add server…", Qt::MatchExactly).size(), 1);
    // Without Avahi on a system bus the list says so.
    EXPECT_EQ(dialog->list->findItems("No servers found on the network", Qt::MatchExactly).size(),
              1);

    std::vector<std::string> refusals;
    const bool asked = withModalDialog(
        [&] {
            emit dialog->list->itemActivated(
                dialog->list->findItems("Add server…", Qt::MatchExactly).first());
        },
        [&](QDialog *modal) {
            auto *form = qobject_cast<ServerDialog *>(modal);
            ASSERT_NE(form, nullptr);
            const struct {
                const char *name, *host, *port;
            } typed[] = {{"kitchen", "attic.local", "6604"},
                         {"Attic", "", "6604"},
                         {"Attic", "attic.local", "0"},
                         {"Attic", "attic.local", "65536"},
                         {"", "attic.local", "6604"}};
            for (const auto &fields : typed) {
                form->nameEdit->setText(fields.name);
                form->hostEdit->setText(fields.host);
                form->portEdit->setText(fields.port);
                form->okButton->click();
                EXPECT_TRUE(form->isVisible());
                refusals.push_back(form->problem().toStdString());
            }
            form->nameEdit->setText("Attic");
            form->hostEdit->setText(" attic.local ");
            form->portEdit->setText("6604");
            form->okButton->click();
            EXPECT_FALSE(form->isVisible());
        });
    ASSERT_TRUE(asked);
    EXPECT_EQ(refusals,
              (Lines{"Another server is already called kitchen.", "The server needs a host.",
                     "The port must be a number from 1 to 65535.",
                     "The port must be a number from 1 to 65535.", "The server needs a name."}));
    ASSERT_EQ(widget->servers()->list().size(), 3);
    EXPECT_EQ(widget->servers()->list().at(2).host, QStringLiteral("attic.local"));
    EXPECT_EQ(dialog->list->findItems("Attic", Qt::MatchExactly).size(), 1);

    // A held press on a saved server offers Remove, which the current one does not take.
    emit dialog->holdMenu->triggered(dialog->removeAction, 0);
    EXPECT_EQ(widget->servers()->list().size(), 3);
    emit dialog->holdMenu->triggered(dialog->removeAction, 2);
    EXPECT_EQ(widget->servers()->list().size(), 2);
    EXPECT_EQ(dialog->list->findItems("Attic", Qt::MatchExactly).size(), 0);
    dialog->reject();
    // Nothing of this reached the server's wire.
    EXPECT_EQ(commandsBesidesPolling(), Lines{});
}

// "Set MPD host" edits the current server, as it edited the one server; a server still named
// after its host takes the new host's name, one named by the user keeps its name.
TEST_F(SwitchTest, SetMpdHostEditsTheCurrentServerAndItsNameWhenItWasItsHost)
{
    const auto setHost = [this](const QString &host) {
        ASSERT_TRUE(withModalDialog([this] { widget->showHostInputDialog(); },
                                    [&](QDialog *dialog) {
                                        const auto edits = dialog->findChildren<QLineEdit *>();
                                        ASSERT_EQ(edits.size(), 2);
                                        edits[0]->setText(host);
                                        dialog->accept();
                                    }));
    };
    startServers();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_EQ(widget->servers()->current().name, QStringLiteral("127.0.0.1"));
    setHost("music.example");
    EXPECT_EQ(widget->servers()->switcher()->serverName(), QStringLiteral("music.example"));
    EXPECT_EQ(widget->servers()->current().host, QStringLiteral("music.example"));
    // Connected as before, to the old address, until the next Connect.
    EXPECT_TRUE(isConnected());

    widget.reset();
    clearTestSettings();
    storeTwoServers("pw-kitchen");
    createAndConnect();
    setHost("study.example");
    EXPECT_EQ(widget->servers()->current().name, QStringLiteral("Study"));
    EXPECT_EQ(widget->servers()->current().host, QStringLiteral("study.example"));
    EXPECT_EQ(QSettings().value("Host/hostname").toString(), QStringLiteral("study.example"));
}

// Today's settings file, with a password and a cover web port: one server, and the same
// wire, standard output, label and file as before there were saved servers.
TEST_F(SwitchTest, TheSingleServersSettingsKeepTheWireAndStandardOutputAsTheyWere)
{
    server.greet().serve(answers("pw", "Only song"));
    server.start();
    storeServer("127.0.0.1", server.port());
    {
        QSettings settings;
        settings.setValue("Host/password", "pw");
        settings.setValue("Covers/webPort", 0);
    }
    const QStringList keysBefore = QSettings().allKeys();
    output.start();
    createWidget();
    EXPECT_EQ(panel->infoLabel->text(), QStringLiteral("Not connected"));
    runAttempt();
    ASSERT_TRUE(waitUntil([&] { return shows("Only song"); }));
    settle();
    EXPECT_EQ(output.stopLines(),
              (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
    const Lines lines = server.receivedLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"password \"pw\"", "status", "currentsong", "playlistinfo \"-1\""}));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("korvo"));
    ASSERT_EQ(widget->servers()->list().size(), 1);
    EXPECT_EQ(widget->servers()->current().name, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(widget->servers()->current().password, QStringLiteral("pw"));
    EXPECT_EQ(widget->servers()->current().coverWebPort, 0);
    EXPECT_EQ(widget->servers()->switcher()->serverName(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(QSettings().allKeys(), keysBefore);
}

} // namespace
