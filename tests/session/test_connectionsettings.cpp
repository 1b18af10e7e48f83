// Tests of the connection's settings keys: defaults, what is read back, and the file's mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <cmath>
#include <sys/stat.h>

#include "controller/session/connectionsettings.h"
#include "tests/app/mainwidget_fixture.h"

namespace
{

// Every test here starts without a settings file. The helpers open a short-lived QSettings of
// their own, so a test sees what reached the store and not the state of an object kept open.
class ConnectionSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearTestSettings();
        // The file goes as well as the keys: fileMode() then gives -1 at the start, which the test
        // of a new file relies on.
        QFile::remove(QSettings().fileName());
    }

    // Puts a value under a key as a hand edit would, past the write functions and whatever they
    // check. The sync() writes it out before the return, so a following chmod() or stat() finds
    // the file.
    static void store(const char *key, const QVariant &value)
    {
        QSettings settings;
        settings.setValue(key, value);
        settings.sync();
    }

    // The permission bits of the settings file, or -1 when it can't be examined, as when it
    // doesn't exist. Asking QSettings for the file name does not create the file.
    static int fileMode()
    {
        QSettings settings;
        struct stat info;
        if (stat(QFile::encodeName(settings.fileName()).constData(), &info) != 0)
            return -1;
        // The mask drops the file type: a regular file's 0100600 becomes 0600.
        return (int)(info.st_mode & 07777);
    }

    // Reads the settings with standard error captured.
    static ConnectionSettings readCapturingErrors(std::string *errors)
    {
        StdoutCapture capture(STDERR_FILENO);
        capture.start();
        const ConnectionSettings read = readConnectionSettings();
        *errors = capture.stop();
        return read;
    }
};

TEST_F(ConnectionSettingsTest, WithoutKeysReadsNoReconnectionAOneSecondTimeOutAndNoPassword)
{
    std::string errors;
    const ConnectionSettings read = readCapturingErrors(&errors);
    EXPECT_FALSE(read.reconnect);
    EXPECT_EQ(read.timeout, 1.0);
    EXPECT_TRUE(read.password.isEmpty());
    EXPECT_EQ(errors, "");
}

TEST_F(ConnectionSettingsTest, WrittenValuesAreReadBackUnderTheirKeys)
{
    // The quote, comma, backslash, semicolon and trailing space are characters that an INI-style
    // file must escape or quote. Unescaped, they could split the password into a list or cut its
    // end.
    writeConnectionSettings({true, 12.5, QStringLiteral("s3cr\"et, \\ pass; x ")});
    std::string errors;
    const ConnectionSettings read = readCapturingErrors(&errors);
    EXPECT_TRUE(read.reconnect);
    EXPECT_EQ(read.timeout, 12.5);
    EXPECT_EQ(read.password, QStringLiteral("s3cr\"et, \\ pass; x "));
    EXPECT_EQ(errors, "");

    // Reading by key pins the key names: a writer and a reader that agreed on a wrong key would
    // pass the checks above.
    QSettings settings;
    EXPECT_TRUE(settings.value("Connection/reconnect").toBool());
    EXPECT_EQ(settings.value("Connection/timeout").toDouble(), 12.5);
    EXPECT_EQ(settings.value("Host/password").toString(), QStringLiteral("s3cr\"et, \\ pass; x "));
}

// One text and what it should read as. The seconds are compared for valid texts only, so the 0 of
// the others is a filler and not an expected result.
struct TimeoutCase {
    const char *text;
    bool valid;
    double seconds;
};

// GoogleTest finds this by the argument's namespace and names the case by its text in failure
// messages, instead of dumping the bytes of the struct.
void PrintTo(const TimeoutCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class TimeoutTextTest : public ConnectionSettingsTest,
                        public ::testing::WithParamInterface<TimeoutCase>
{
};

// A hand-edited time-out: valid ones are taken, the others give the default and a line on
// standard error that names the key and the value.
TEST_P(TimeoutTextTest, IsTakenOrReplacedByTheDefault)
{
    const TimeoutCase &c = GetParam();
    store("Connection/timeout", QString::fromUtf8(c.text));
    std::string errors;
    const ConnectionSettings read = readCapturingErrors(&errors);
    if (c.valid) {
        EXPECT_DOUBLE_EQ(read.timeout, c.seconds);
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_EQ(read.timeout, 1.0);
        EXPECT_NE(errors.find("Connection/timeout"), std::string::npos) << errors;
        // The value is looked for within its quotes, so the empty text needs a literal "" in the
        // message; a search for the bare text would match anything.
        EXPECT_NE(errors.find(std::string("\"") + c.text + "\""), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// Both ends of the range count as valid: 0.1 and 60 pass, 0.09 and 60.5 do not. Spaces around a
// number are accepted, a decimal comma is not. The texts nan and inf can be parsed as
// floating-point numbers, so parsing alone would not turn them away.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeoutTextTest,
    ::testing::Values(TimeoutCase{"10", true, 10.0}, TimeoutCase{"0.1", true, 0.1},
                      TimeoutCase{"60", true, 60.0}, TimeoutCase{"2.5", true, 2.5},
                      TimeoutCase{" 3 ", true, 3.0}, TimeoutCase{"0.09", false, 0},
                      TimeoutCase{"60.5", false, 0}, TimeoutCase{"0", false, 0},
                      TimeoutCase{"-5", false, 0}, TimeoutCase{"abc", false, 0},
                      TimeoutCase{"2,5", false, 0}, TimeoutCase{"", false, 0},
                      TimeoutCase{"nan", false, 0}, TimeoutCase{"inf", false, 0}));

// When the text is not known, the value of "on" is not looked at: the test expects off.
struct SwitchCase {
    const char *text;
    bool known;
    bool on;
};

void PrintTo(const SwitchCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class SwitchTextTest : public ConnectionSettingsTest,
                       public ::testing::WithParamInterface<SwitchCase>
{
protected:
    // The switches among the keys, each with its reader.
    struct Switch {
        const char *key;
        bool (*read)();
    };
    // Each text is tried on each entry, so 13 texts and 3 switches give 39 checks, and a switch
    // added here gets them too. The lambda captures nothing, which lets it convert to the plain
    // function pointer.
    static std::vector<Switch> switches()
    {
        return {{"Connection/reconnect", [] { return readConnectionSettings().reconnect; }},
                {"Remote/pauseOnSuspend", readPauseOnSuspend},
                {"Playlist/details", readPlaylistDetails}};
    }
};

// A hand-edited switch: what Qt writes and 1 or 0 are taken; anything else gives the default
// (off for every switch) and a line on standard error that names the key and the value.
TEST_P(SwitchTextTest, IsTakenOrReplacedByTheDefault)
{
    const SwitchCase &c = GetParam();
    for (const Switch &each : switches()) {
        SCOPED_TRACE(each.key);
        // The switches share one test run, so the key of the round before is cleared. A message
        // can then come only from the key under test.
        clearTestSettings();
        store(each.key, QString::fromUtf8(c.text));
        StdoutCapture capture(STDERR_FILENO);
        capture.start();
        const bool on = each.read();
        const std::string errors = capture.stop();
        if (c.known) {
            EXPECT_EQ(on, c.on);
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_FALSE(on);
            EXPECT_NE(errors.find(each.key), std::string::npos) << errors;
            EXPECT_NE(errors.find(std::string("\"") + c.text + "\""), std::string::npos) << errors;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
    }
}

// Case and surrounding spaces don't matter, but no other words or numbers are taken.
// QVariant::toBool() alone would read "no", "off" and "garbage" as true.
INSTANTIATE_TEST_SUITE_P(
    Texts, SwitchTextTest,
    ::testing::Values(SwitchCase{"true", true, true}, SwitchCase{"false", true, false},
                      SwitchCase{"1", true, true}, SwitchCase{"0", true, false},
                      SwitchCase{"True", true, true}, SwitchCase{"FALSE", true, false},
                      SwitchCase{" true ", true, true}, SwitchCase{"no", false, false},
                      SwitchCase{"off", false, false}, SwitchCase{"yes", false, false},
                      SwitchCase{"2", false, false}, SwitchCase{"garbage", false, false},
                      SwitchCase{"", false, false}));

TEST_F(ConnectionSettingsTest, WrittenSwitchesAreReadBack)
{
    // The order matters: false is also the default, so writing it over a stored true shows that it
    // is really written.
    for (const bool on : {true, false}) {
        writePauseOnSuspend(on);
        writePlaylistDetails(on);
        writeConnectionSettings({on, 1.0, QString()});
        EXPECT_EQ(readPauseOnSuspend(), on);
        EXPECT_EQ(readPlaylistDetails(), on);
        EXPECT_EQ(readConnectionSettings().reconnect, on);
    }
}

// A hand-edited host: a line feed in it would write lines of its own into the connection's
// report on standard output, and a huge one would be copied into every text that names it.
// Such a host gives the default, with one line on standard error that does not repeat it.
TEST_F(ConnectionSettingsTest, AHostThatIsNoHostNameGivesTheDefault)
{
    struct Case {
        QString host;
        bool valid;
    };
    // The lengths stand on either side of the limit, then far beyond it. The escape \x7f ends at
    // the dot, which is no hexadecimal digit, so it gives the single control character DEL.
    const Case cases[] = {
        {QStringLiteral("music.example"), true},
        {QStringLiteral("192.168.1.20"), true},
        {QString(longestHostName, QLatin1Char('a')), true},
        {QString(longestHostName + 1, QLatin1Char('a')), false},
        {QString(1024 * 1024, QLatin1Char('a')), false},
        {QStringLiteral("music.example\nConnected==1"), false},
        {QStringLiteral("music\r.example"), false},
        {QStringLiteral("music\t.example"), false},
        {QString::fromUtf8("music\x7f.example"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        // The cut keeps the host of a million characters out of the failure messages.
        SCOPED_TRACE(c.host.left(40).toStdString());
        store("Host/hostname", c.host);
        store("Host/port", 6601);
        StdoutCapture capture(STDERR_FILENO);
        capture.start();
        const ServerAddress read = readServerAddress();
        const std::string errors = capture.stop();
        // A refused host must not take the port with it: the stored one is kept in each case.
        EXPECT_EQ(read.port, 6601);
        EXPECT_EQ(isValidHostName(c.host), c.valid);
        if (c.valid) {
            EXPECT_EQ(read.host, c.host);
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_EQ(read.host, QStringLiteral("127.0.0.1"));
            EXPECT_NE(errors.find("Host/hostname"), std::string::npos) << errors;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            // The bound shows that the huge host was not copied into the message.
            EXPECT_LT(errors.size(), 200u);
        }
    }
}

TEST_F(ConnectionSettingsTest, ValidTimeoutsRunFromATenthToSixtySeconds)
{
    EXPECT_TRUE(isValidTimeout(0.1));
    EXPECT_TRUE(isValidTimeout(1.0));
    EXPECT_TRUE(isValidTimeout(60.0));
    EXPECT_FALSE(isValidTimeout(0.0999));
    EXPECT_FALSE(isValidTimeout(60.001));
    // Every ordered comparison with NaN is false, so a check that only rejects values below 0.1 or
    // above 60 would let it through.
    EXPECT_FALSE(isValidTimeout(std::nan("")));
    EXPECT_FALSE(isValidTimeout(INFINITY));
}

TEST_F(ConnectionSettingsTest, WritingLeavesTheFileReadableByItsOwnerOnly)
{
    // The file exists already, readable by everyone, as a first start without a password
    // leaves it.
    store("Host/hostname", "127.0.0.1");
    // The mode is set outright, so the test doesn't depend on the umask under which the file was
    // created.
    ASSERT_EQ(chmod(QFile::encodeName(QSettings().fileName()).constData(), 0644), 0);

    writeConnectionSettings({false, 1.0, QStringLiteral("secret")});
    EXPECT_EQ(fileMode(), 0600);

    // A later plain write of the store keeps the mode.
    store("Host/port", 6601);
    EXPECT_EQ(fileMode(), 0600);
}

TEST_F(ConnectionSettingsTest, ANewFileIsCreatedReadableByItsOwnerOnly)
{
    ASSERT_EQ(fileMode(), -1);
    writeConnectionSettings({false, 1.0, QStringLiteral("secret")});
    EXPECT_EQ(fileMode(), 0600);
}

TEST_F(ConnectionSettingsTest, AHandEditedFileWithAPasswordIsMadePrivateWhenRead)
{
    store("Host/password", "secret");
    ASSERT_EQ(chmod(QFile::encodeName(QSettings().fileName()).constData(), 0644), 0);
    // The result is dropped on purpose: the read itself is what tightens the mode.
    readConnectionSettings();
    EXPECT_EQ(fileMode(), 0600);
}

class TimeoutSettingTest : public MainWidgetTest
{
};

// A server slower than the default time-out is waited for when the setting allows it.
TEST_F(TimeoutSettingTest, ALongerTimeoutWaitsForASlowAnswer)
{
    // The answer comes after 1500 ms, which the default of one second would not outlast; 2.5
    // seconds leave a second to spare. The setting is written before the connection is made.
    writeConnectionSettings({false, 2.5, QString()});
    server.greet().answerLate("status\n", 1500, statusAnswer("play", 0, 10, 200, 1)).serveTable();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "<big>Song A</big><br />Artist - \"Album\"");
}

// The first answers come at once, and only the second status is 1500 ms late. The time-out is
// changed between the two, on a connection that is already open.
TEST_F(TimeoutSettingTest, AChangedTimeoutBoundsTheOpenConnectionsNextWait)
{
    const std::string status = statusAnswer("play", 0, 10, 200, 1);
    const std::string song = currentSongAnswer(threeSongs()[0]);
    server.greet()
        .answer("status\n", status)
        .answer("currentsong\n", song)
        .answer("playlistinfo \"-1\"\n", playlistAnswer(threeSongs()))
        .answerLate("status\n", 1500, status)
        .answer("currentsong\n", song)
        // The first tick after a connect builds the view again.
        .answer("playlistinfo \"-1\"\n", playlistAnswer(threeSongs()))
        .hold();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());

    writeConnectionSettings({false, 2.5, QString()});
    // Writing the setting only changes the store; this call brings it to the open connection,
    // before updateStatus() asks for the late answer.
    widget->reloadConnectionSettings();
    widget->updateStatus();
    EXPECT_TRUE(isConnected());
    EXPECT_TRUE(server.errors().empty());
}

TEST_F(TimeoutSettingTest, AShorterTimeoutGivesUpSooner)
{
    writeConnectionSettings({false, 0.3, QString()});
    // The server sends no greeting, so the attempt can end only by the time-out.
    server.hold().start();
    storeServer("127.0.0.1", server.port());
    QElapsedTimer clock;
    clock.start();
    createAndConnect();
    EXPECT_FALSE(isConnected());
    // 900 ms lies under the default of 1000, so a run that ignored the setting fails, and it
    // leaves 600 ms over the 300 asked for on a slow machine.
    EXPECT_LT(clock.elapsed(), 900);
}

} // namespace
