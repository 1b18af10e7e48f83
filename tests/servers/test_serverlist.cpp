// The saved servers in the settings file: the single server's keys as the first one, the
// list beside them, broken entries, and the checks of the server form.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <sys/stat.h>

#include "controller/servers/serverlist.h"
#include "tests/app/mainwidget_fixture.h"

namespace
{

using Keys = std::vector<std::pair<QString, QVariant>>;

// Goes through a QSettings of its own and syncs before it returns, so the file holds the keys when
// a ServerList loads next. Keys that are not named here keep their values.
void writeKeys(const Keys &keys)
{
    QSettings settings;
    for (const auto &key : keys)
        settings.setValue(key.first, key.second);
    settings.sync();
}

// Returns names without values: comparing two results shows a key that was added or removed, but
// not one whose value changed.
QStringList allKeys()
{
    QSettings settings;
    return settings.allKeys();
}

class ServerListTest : public ::testing::Test
{
protected:
    void SetUp() override { clearTestSettings(); }
};

TEST_F(ServerListTest, TheSingleServersKeysAreTheFirstServerNamedAfterItsHostAndStayAsTheyWere)
{
    // The quote in the password and the cover port 0 are there on purpose: the first must come
    // through unchanged, and 0 must not be taken for a missing value and replaced by the default.
    writeKeys({{"Host/hostname", "music.example"},
               {"Host/port", 6601},
               {"Host/password", "se\"cret"},
               {"Covers/webPort", 0},
               {"Stream/url", "http://music.example:8000/mpd"}});
    // Taken before the load, so that a key written by the load itself would show.
    const QStringList before = allKeys();
    ServerList list;
    list.load();
    ASSERT_EQ(list.size(), 1);
    const SavedServer &first = list.currentServer();
    EXPECT_EQ(first.name, QStringLiteral("music.example"));
    EXPECT_EQ(first.host, QStringLiteral("music.example"));
    EXPECT_EQ(first.port, 6601);
    EXPECT_EQ(first.password, QStringLiteral("se\"cret"));
    EXPECT_EQ(first.coverWebPort, 0);
    EXPECT_EQ(first.streamAddress, QStringLiteral("http://music.example:8000/mpd"));
    // With one server the file is as it was: nothing is written until the list changes.
    EXPECT_EQ(allKeys(), before);
}

TEST_F(ServerListTest, DefaultSettingsGiveOneServerAtTheDefaultsAndWriteNothing)
{
    ServerList list;
    list.load();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.currentServer().name, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(list.currentServer().port, 6600);
    EXPECT_EQ(list.currentServer().coverWebPort, defaultCoverWebPort);
    // The defaults live in memory only; loading them leaves the file without a single key.
    EXPECT_TRUE(allKeys().isEmpty());
}

TEST_F(ServerListTest, TheCurrentServersFieldsStayInItsKeysAndTheOthersInTheListEachOnce)
{
    writeKeys({{"Host/hostname", "127.0.0.1"}, {"Host/port", 6600}, {"Host/password", "one"}});
    ServerList list;
    list.load();
    SavedServer kitchen;
    kitchen.name = QStringLiteral("Kitchen");
    kitchen.host = QStringLiteral("kitchen.local");
    kitchen.port = 6602;
    kitchen.password = QStringLiteral("two");
    kitchen.coverWebPort = 8080;
    // The new server goes to the end of the list and does not become the current one. The index
    // counts from 0 while the file's entries count from 1, so index 1 here is Servers/2.
    const int index = list.add(kitchen);

    QSettings settings;
    EXPECT_EQ(settings.value("Servers/size").toInt(), 2);
    EXPECT_EQ(settings.value("Servers/current").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.value("Servers/1/name").toString(), QStringLiteral("127.0.0.1"));
    // The current server's password is kept in Host/password alone; its entry in the list holds
    // the name that Servers/current refers to.
    EXPECT_FALSE(settings.contains("Servers/1/password"));
    EXPECT_EQ(settings.value("Servers/2/password").toString(), QStringLiteral("two"));
    EXPECT_EQ(settings.value("Host/password").toString(), QStringLiteral("one"));
    // The file holds passwords: its owner alone reads it.
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(settings.fileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A switch moves the keys: the old current server's go to its entry, the new one's in.
    list.setCurrent(index);
    // This object was opened before the switch; the sync makes it take in what the list has
    // written since.
    settings.sync();
    EXPECT_EQ(settings.value("Host/hostname").toString(), QStringLiteral("kitchen.local"));
    EXPECT_EQ(settings.value("Host/port").toInt(), 6602);
    EXPECT_EQ(settings.value("Host/password").toString(), QStringLiteral("two"));
    EXPECT_EQ(settings.value("Covers/webPort").toInt(), 8080);
    EXPECT_EQ(settings.value("Servers/current").toString(), QStringLiteral("Kitchen"));
    EXPECT_EQ(settings.value("Servers/1/password").toString(), QStringLiteral("one"));
    EXPECT_FALSE(settings.contains("Servers/2/password"));
    EXPECT_FALSE(settings.contains("Servers/2/host"));

    ServerList again;
    again.load();
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again.currentIndex(), 1);
    EXPECT_EQ(again.at(0).password, QStringLiteral("one"));
    EXPECT_EQ(again.currentServer().password, QStringLiteral("two"));
    // The current server cannot be removed: the call returns false.
    EXPECT_FALSE(again.remove(again.currentIndex()));
}

TEST_F(ServerListTest, WhatOptionsWroteIntoTheKeysGoesWithTheServerOnASwitch)
{
    ServerList list;
    list.load();
    SavedServer other;
    other.name = QStringLiteral("Other");
    other.host = QStringLiteral("other.local");
    list.add(other);
    // Options writes the password as it always did.
    writeKeys({{"Host/password", "typed later"}});
    // The password was typed after the list was loaded, so the switch has to read the keys again
    // before it overwrites them. With the list's own copy, the first server would lose what was
    // typed.
    list.setCurrent(1);
    ServerList again;
    again.load();
    EXPECT_EQ(again.at(0).password, QStringLiteral("typed later"));
    // The other server has no password, and the key must end up empty too. A value left there
    // would be the first server's password, used for the second.
    EXPECT_EQ(again.currentServer().password, QString());
    EXPECT_EQ(QSettings().value("Host/password").toString(), QString());
}

// A hand-edited entry that cannot be read is left out with a line on standard error, and the
// others stay.
TEST_F(ServerListTest, ABrokenEntryLosesOnlyThatEntryWithALineOnStandardError)
{
    // The entry's keys come without their prefix, as the loop puts Servers/2/ before each; the
    // line is the whole message expected.
    struct Case {
        Keys entry;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{{"host", "a.local"}},
         "korvo: the saved server 2 in the settings has no name; it is left out"},
        {{{"name", "A"}}, "korvo: the saved server 2 in the settings has no host; it is left out"},
        {{{"name", "A"}, {"host", "a.lo\ncal"}},
         "korvo: the saved server 2 in the settings has a host that is no host name; it is left "
         "out"},
        {{{"name", "A"}, {"host", "a.local"}, {"port", "66x"}},
         "korvo: the saved server 2 in the settings has a port that is no number; it is left out"},
        {{{"name", "A"}, {"host", "a.local"}, {"webPort", "web"}},
         "korvo: the saved server 2 in the settings has a cover web port that is no port; it is "
         "left out"},
        {{{"name", "good"}, {"host", "b.local"}},
         "korvo: the saved server 2 in the settings has the name \"good\" of an earlier one; it "
         "is left out"},
    };
    for (const Case &c : cases) {
        clearTestSettings();
        // Four entries with the one under test in second place, so there are good ones on both
        // sides of it. Entry 3 is the current server: it has a name but no host, and that is no
        // error, since its host stands in Host/hostname.
        Keys keys = {{"Host/hostname", "127.0.0.1"},   {"Servers/size", 4},
                     {"Servers/current", "127.0.0.1"}, {"Servers/1/name", "good"},
                     {"Servers/1/host", "good.local"}, {"Servers/1/port", 6603},
                     {"Servers/3/name", "127.0.0.1"},  {"Servers/4/name", "Last"},
                     {"Servers/4/host", "last.local"}};
        for (const auto &field : c.entry)
            keys.push_back({"Servers/2/" + field.first, field.second});
        writeKeys(keys);
        // The capture takes the file descriptor to watch, here standard error.
        StdoutCapture errors(STDERR_FILENO);
        errors.start();
        ServerList list;
        list.load();
        EXPECT_EQ(errors.stopLines(), std::vector<std::string>{c.line});
        // Three of the four are left and the later ones move up: entry 4 of the file is now at
        // index 2.
        ASSERT_EQ(list.size(), 3) << c.line;
        EXPECT_EQ(list.at(0).name, QStringLiteral("good"));
        EXPECT_EQ(list.at(0).port, 6603);
        EXPECT_EQ(list.currentServer().name, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(list.at(2).host, QStringLiteral("last.local"));
        // The file was written again without it: the next start says nothing.
        errors.start();
        // A second load from the same file stands for the next start of the program.
        ServerList again;
        again.load();
        EXPECT_EQ(errors.stop(), "");
        EXPECT_EQ(again.size(), 3);
    }
}

TEST(ServerProblem, ABadServerIsRefusedWithASentenceThatSaysWhy)
{
    ensureTestApplication();
    SavedServer taken;
    taken.name = QStringLiteral("Living room");
    // The servers whose names are taken; the one being checked is not among them.
    const QList<SavedServer> others = {taken};
    struct Case {
        QString name;
        QString host;
        int port;
        int webPort;
        std::string problem;
    };
    // Each bad row breaks one rule only, so the order of the checks does not matter here. The
    // values sit next to the limits: 254 characters against 253 allowed, ports 0 and 65536 around
    // the range 1 to 65535. Names are compared without regard to case, so "living ROOM" clashes
    // with "Living room", and the sentence repeats the name as typed. The last two rows are
    // accepted, with an empty sentence; a cover web port of 0 is valid although a port of 0 is
    // not.
    const std::vector<Case> cases = {
        {"", "a.local", 6600, 6680, "The server needs a name."},
        {"  ", "a.local", 6600, 6680, "The server needs a name."},
        {"A", " ", 6600, 6680, "The server needs a host."},
        {"A", "a.local\nstatus", 6600, 6680,
         "The host must be a name of at most 253 characters, without control characters."},
        {"A", QString(254, 'h'), 6600, 6680,
         "The host must be a name of at most 253 characters, without control characters."},
        {"A", "a.local", 0, 6680, "The port must be a number from 1 to 65535."},
        {"A", "a.local", 65536, 6680, "The port must be a number from 1 to 65535."},
        {"A", "a.local", -1, 6680, "The port must be a number from 1 to 65535."},
        {"A", "a.local", 6600, 70000, "The cover web port must be a number from 0 to 65535."},
        {"living ROOM", "a.local", 6600, 6680, "Another server is already called living ROOM."},
        {"A", "a.local", 65535, 0, ""},
        {"A", "a.local", 1, 65535, ""},
    };
    for (const Case &c : cases) {
        SavedServer server;
        server.name = c.name;
        server.host = c.host;
        server.port = c.port;
        server.coverWebPort = c.webPort;
        EXPECT_EQ(serverProblem(server, others).toStdString(), c.problem)
            << c.name.toStdString() << " " << c.port;
    }
}

} // namespace
