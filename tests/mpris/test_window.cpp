// The real window's media player on a private bus, against the fake server: what a lock screen
// reads, what its buttons send on the wire, and the program as the desktop ends it.
#include "tests/app/controls_fixture.h"
#include "tests/app/optionsprobe.h"

#include <QDBusObjectPath>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "controller/covers/coverflow.h"
#include "controller/remote/mprisbridge.h"
#include "controller/session/connectionsettings.h"
#include "tests/app/coverpictures.h"
#include "tests/mpris/lockscreen.h"
#include "tests/mpris/privatebus.h"
#include "tests/support/fakecovers.h"

// Hears logind's sleep announcement on the window's system bus.
class SleepListener : public QObject
{
    Q_OBJECT
public:
    // A count and not a flag, so that a second announcement can be told from the first.
    int heard = 0;

public slots:
    void prepareForSleep(bool) { ++heard; }
};

namespace
{

const QString playerName = QStringLiteral("org.mpris.MediaPlayer2.korvo");
const QString logindName = QStringLiteral("org.freedesktop.login1");
// MPRIS gives positions, lengths and offsets in microseconds, so 10 * second is 10000000 on the
// bus.
const qlonglong second = 1000000;

// The test program's own bus, which the window finds as its session and its system bus.
PrivateBus *privateBus = nullptr;

// Builds the track id expected for a song id of the server: 10 gives /org/lumeth/korvo/track/10.
// The tests' first song has id 10 and the second has id 11.
QVariant trackPath(int id)
{
    // The variant has to hold an object path. A plain string with the same text would have another
    // type, so it would not equal the track id read back and would be sent as a string.
    return QVariant::fromValue(
        QDBusObjectPath(QStringLiteral("/org/lumeth/korvo/track/%1").arg(id)));
}

class MprisWindowTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        lock = std::make_unique<LockScreen>(privateBus->connect(), playerName);
    }

    // lock goes away last, and a derived fixture that still needs its connection must use it
    // before it calls this.
    void TearDown() override
    {
        ControlsTest::TearDown();
        lock.reset();
    }

    // Asks for the properties at the time of the call, which lets a wait poll it; announced()
    // looks only at the change signals recorded so far.
    QVariantMap player() { return lock->properties(playerInterface); }
    QVariantMap metadata() { return player().value("Metadata").toMap(); }

    // The value the latest PropertiesChanged announced for the property; invalid when none did.
    QVariant announced(const QString &name) const
    {
        // Goes from the newest change to the oldest, since a property may be announced several
        // times: after Playing and then Paused it gives Paused. A test clears the list before the
        // step it checks, or an older announcement could answer for it.
        for (auto change = lock->changes.rbegin(); change != lock->changes.rend(); ++change)
            if (change->interface == playerInterface && change->changed.contains(name))
                return change->changed.value(name);
        return QVariant();
    }

    // Waits (bounded) until the property has been announced with the value.
    bool waitForAnnounced(const QString &name, const QVariant &value)
    {
        // An invalid variant equals none of the values the tests wait for, so a property not yet
        // announced keeps the wait going until its bound.
        return waitUntil([&] { return announced(name) == value; });
    }

    // Calls a method of the interface as a lock screen does, and lets the session send what
    // it queued. The call must reply without an error.
    void call(const QString &method, const QVariantList &arguments = {},
              const QString &interface = playerInterface)
    {
        const QDBusMessage reply = lock->call(interface, method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        // Runs even after an error reply, as the check above does not end the test. Without it a
        // test could look at sent() before the command has reached the server.
        settle();
    }

    // MPRIS has the volume as a writable property and not as a method, so it takes this way and
    // not call(). The range is 0.0 to 1.0, where the server counts to 100.
    void setVolume(double volume)
    {
        const QDBusMessage reply = lock->setProperty(playerInterface, "Volume", volume);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        settle();
    }

    std::unique_ptr<LockScreen> lock;
};

TEST_F(MprisWindowTest, ALockScreenReadsTheSongAndTheStateOnceConnected)
{
    ServerState state;
    connectWith(state);
    const QVariantMap properties = player();
    EXPECT_EQ(properties.value("PlaybackStatus").toString(), "Playing");
    EXPECT_DOUBLE_EQ(properties.value("Volume").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(properties.value("Rate").toDouble(), 1.0);
    for (const char *can :
         {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek", "CanControl"})
        EXPECT_TRUE(properties.value(can).toBool()) << can;
    // The position runs on from the status's 10 s.
    const qlonglong position = properties.value("Position").toLongLong();
    // A range and not one value, because time passes between the status and the read. The upper
    // bound is the length of the song.
    EXPECT_GE(position, 10 * second);
    EXPECT_LT(position, 200 * second);

    const QVariantMap song = properties.value("Metadata").toMap();
    EXPECT_EQ(song.value("mpris:trackid"), trackPath(10));
    EXPECT_EQ(song.value("mpris:length").toLongLong(), 200 * second);
    EXPECT_EQ(song.value("xesam:title").toString(), "Song A");
    EXPECT_EQ(song.value("xesam:artist").toStringList(), QStringList{"Artist"});
    EXPECT_EQ(song.value("xesam:album").toString(), "Album");
    // The address is the server's own name for the file, without a scheme or a local path.
    EXPECT_EQ(song.value("xesam:url").toString(), "a.mp3");
    EXPECT_FALSE(song.contains("mpris:artUrl")) << "no cover was given";

    const QVariantMap root = lock->properties(rootInterface);
    EXPECT_EQ(root.value("Identity").toString(), "korvo");
    EXPECT_EQ(root.value("DesktopEntry").toString(), "org.lumeth.korvo");
    // Reading sends nothing to the server.
    EXPECT_EQ(sent(), Lines{});
}

TEST_F(MprisWindowTest, PauseASongChangeAndAJumpAreAnnounced)
{
    ServerState state;
    connectWith(state);
    // Connecting makes announcements of its own; they are dropped here so that the checks below
    // see only what the ticks cause.
    lock->changes.clear();
    lock->seeks.clear();

    ServerState paused = state;
    paused.state = "pause";
    tick(paused);
    EXPECT_TRUE(waitForAnnounced("PlaybackStatus", "Paused"));
    EXPECT_FALSE(announced("Metadata").isValid()) << "the song stayed";

    lock->changes.clear();
    // Set before the tick, so that the exchange which reports the new song also reads its tags.
    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
    ServerState next = state;
    next.song = 1;
    // The new song has to begin at its start: only then does the check below show that a drop in
    // the position from one song to the next is not taken for a jump.
    next.elapsed = 0;
    tick(next);
    ASSERT_TRUE(waitUntil([&] { return announced("Metadata").isValid(); }));
    const QVariantMap song = announced("Metadata").toMap();
    EXPECT_EQ(song.value("mpris:trackid"), trackPath(11));
    EXPECT_EQ(song.value("xesam:title").toString(), "Song B");
    EXPECT_TRUE(waitForAnnounced("PlaybackStatus", "Playing"));
    EXPECT_TRUE(lock->seeks.empty()) << "a new song from its start is no jump";

    ServerState jumped = next;
    // The same song goes from 0 to 120 s at once, far more than the time that passed, so the
    // bridge must announce a seek.
    jumped.elapsed = 120;
    tick(jumped);
    ASSERT_TRUE(waitUntil([&] { return !lock->seeks.empty(); }));
    // At least 120000000 microseconds, since the position may have run on before it was announced.
    EXPECT_GE(lock->seeks.back(), 120 * second);
}

TEST_F(MprisWindowTest, TheCoverShowsWithItsOwnSongOnly)
{
    connectWith(ServerState());
    auto *bridge = widget->findChild<MprisBridge *>();
    ASSERT_NE(bridge, nullptr);
    // The path has a space in it on purpose: the art is given as a URL, where the space becomes
    // %20.
    bridge->setArtPath("/tmp/korvo covers/a.png");
    EXPECT_EQ(metadata().value("mpris:artUrl").toString(), "file:///tmp/korvo%20covers/a.png");
    EXPECT_TRUE(waitUntil([&] { return announced("Metadata").toMap().contains("mpris:artUrl"); }));

    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
    // The test does not take the art path back. The bridge itself has to leave it out once the
    // song is another one.
    ServerState next;
    next.song = 1;
    tick(next);
    const QVariantMap song = metadata();
    EXPECT_EQ(song.value("xesam:title").toString(), "Song B");
    EXPECT_FALSE(song.contains("mpris:artUrl")) << "the cover was another song's";
}

// The cover the window reads from the server becomes the art of its own song: a lock screen
// sees the cache's file, for the next song of the album too, which shares the file, and none
// for a song without a cover.
TEST_F(MprisWindowTest, TheCoverReadFromTheServerIsTheArtOfEachOfItsSongs)
{
    // Shared with the handler below, which holds its own copy of the pointer, so the covers live
    // as long as the server may ask for them.
    auto covers = std::make_shared<FakeCovers>();
    covers->setAlbumArt("", coverFile(Qt::red));
    const std::string greeting = "OK MPD 0.23.5\n";
    server.setAnswer("status", stateAnswer(ServerState()));
    server.greet(greeting).serveTable();
    // Handles the connections the window opens beside its main one, with the same greeting. It is
    // set up before the server starts, which is why this test connects by hand and not through
    // connectWith().
    server.serveSideConnections(
        [covers](const std::string &line) { return covers->answerOrOk(line); }, greeting);
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    auto artUrl = [this] { return metadata().value("mpris:artUrl").toString(); };
    // The expected address is made from this file's path, so the test cannot go on before the file
    // exists.
    ASSERT_TRUE(waitUntil([&] { return !widget->covers()->coverFile().isEmpty(); }));
    const QString expected = QUrl::fromLocalFile(widget->covers()->coverFile()).toString();
    EXPECT_TRUE(waitUntil([&] { return artUrl() == expected; })) << artUrl().toStdString();
    EXPECT_EQ(metadata().value("xesam:title").toString(), "Song A");

    server.setAnswer("currentsong", currentSongAnswer(threeSongs()[1], 1));
    ServerState second;
    second.song = 1;
    tick(second);
    // Title and art are checked in one condition: the art alone would already hold for the first
    // song, whose file is the same.
    EXPECT_TRUE(waitUntil([&] {
        return metadata().value("xesam:title").toString() == "Song B" && artUrl() == expected;
    })) << artUrl().toStdString();

    // This song lies in another directory and has no album, so it cannot share the cover of the
    // two before it.
    server.setAnswer("currentsong", currentSongAnswer({"Other/c.mp3", "Song C", "", ""}, 2));
    ServerState third;
    third.song = 2;
    tick(third);
    EXPECT_TRUE(waitUntil([&] {
        return metadata().value("xesam:title").toString() == "Song C" &&
               !metadata().contains("mpris:artUrl");
    }));
}

// One press of a button: the server's state before it, the method with its arguments, and the
// exact lines the server must receive. An empty list of lines means that nothing may be sent. The
// method name Volume stands for a write to that property.
struct CallCase {
    const char *name;
    const char *state;
    const char *method;
    QVariantList arguments;
    std::vector<std::string> lines;
};

void PrintTo(const CallCase &c, std::ostream *out)
{
    *out << c.name;
}

// Adds only the parameter interface to the fixture. TestWithParam would bring in a second
// ::testing::Test base beside the one of MprisWindowTest.
class Calls : public MprisWindowTest, public ::testing::WithParamInterface<CallCase>
{
};

// Each button of a lock screen sends its one command, as one of the window's own.
TEST_P(Calls, SendTheirCommand)
{
    const CallCase &c = GetParam();
    ServerState state;
    state.state = c.state;
    connectWith(state);
    output.start();
    if (QString(c.method) == "Volume")
        setVolume(c.arguments.value(0).toDouble());
    else
        call(c.method, c.arguments);
    // Compares the whole list, so an additional command fails the case just as a missing one does.
    EXPECT_EQ(sent(), c.lines);
    EXPECT_TRUE(isConnected());
    // None of them echoes on standard output.
    EXPECT_EQ(output.stop(), "");
}

// The amounts change unit on their way: Seek with 10000000 microseconds becomes the signed,
// relative "+10", SetPosition with 50000000 becomes second 50 of the song with id 10, and the
// volume 0.4 becomes 40. SetPosition for track 11 sends nothing while track 10 is the current one,
// as MPRIS wants a stale request ignored.
INSTANTIATE_TEST_SUITE_P(
    Methods, Calls,
    ::testing::Values(
        CallCase{"Play", "stop", "Play", {}, {"play"}},
        CallCase{"Pause", "play", "Pause", {}, {"pause \"1\""}},
        CallCase{"PlayPauseWhilePlaying", "play", "PlayPause", {}, {"pause \"1\""}},
        CallCase{"PlayPauseWhilePaused", "pause", "PlayPause", {}, {"pause \"0\""}},
        CallCase{"PlayPauseWhileStopped", "stop", "PlayPause", {}, {"play"}},
        CallCase{"Stop", "play", "Stop", {}, {"stop"}},
        CallCase{"Next", "play", "Next", {}, {"next"}},
        CallCase{"Previous", "play", "Previous", {}, {"previous"}},
        // The server refuses next and previous while stopped; they are not sent.
        CallCase{"NextWhileStopped", "stop", "Next", {}, {}},
        CallCase{"SeekOn", "play", "Seek", {10 * second}, {"seekcur \"+10\""}},
        CallCase{"SeekBack", "pause", "Seek", {-5 * second}, {"seekcur \"-5\""}},
        CallCase{"SetPosition",
                 "play",
                 "SetPosition",
                 {trackPath(10), 50 * second},
                 {"seekid \"10\" \"50\""}},
        CallCase{"SetPositionOfAnotherSong", "play", "SetPosition", {trackPath(11), second}, {}},
        CallCase{"Volume", "play", "Volume", {0.4}, {"setvol \"40\""}}),
    [](const ::testing::TestParamInfo<CallCase> &info) { return std::string(info.param.name); });

TEST_F(MprisWindowTest, WhileDisconnectedItIsStoppedAndItsButtonsDoNothing)
{
    // Two connections, for the connect again at the end.
    server.greet().serveTable().nextConnection().greet().serveTable();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    // Cleared between connecting and disconnecting, so that the values awaited below can come only
    // from the disconnect.
    lock->changes.clear();
    widget->doDisconnect();
    settle();
    EXPECT_TRUE(waitForAnnounced("PlaybackStatus", "Stopped"));
    for (const char *can : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"})
        EXPECT_EQ(announced(can), QVariant(false)) << can;

    const QVariantMap properties = player();
    for (const char *can : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"})
        EXPECT_FALSE(properties.value(can).toBool()) << can;
    // CanControl stays true: in MPRIS it tells what the player can do at all and is not expected
    // to change, unlike the other five.
    EXPECT_TRUE(properties.value("CanControl").toBool());
    // The path MPRIS reserves for having no current track.
    EXPECT_EQ(properties.value("Metadata").toMap().value("mpris:trackid"),
              QVariant::fromValue(
                  QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));

    // Taken after the disconnect has settled; the count must be the same after all the buttons,
    // which shows that no line was sent and no connection opened for one.
    const size_t received = server.receivedLines().size();
    output.start();
    for (const char *method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"})
        call(method);
    call("Seek", {10 * second});
    setVolume(0.2);
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(server.receivedLines().size(), received);
    EXPECT_FALSE(isConnected());

    // Connecting again announces the player again.
    lock->changes.clear();
    // Uses the second connection scripted at the top; its Playing cannot be mistaken for an older
    // one, as the changes were just cleared.
    widget->doConnect();
    settle();
    EXPECT_TRUE(waitForAnnounced("PlaybackStatus", "Playing"));
    EXPECT_EQ(announced("CanPlay"), QVariant(true));
}

TEST_F(MprisWindowTest, ARefusedCommandShowsInTheNoticeAndKeepsTheConnection)
{
    // The answer belongs to this exact command line, so the volume set below has to be 0.4, which
    // is sent as 40.
    server.setAnswer("setvol \"40\"", "ACK [52@0] {setvol} problems setting volume\n");
    connectWith(ServerState());
    output.start();
    setVolume(0.4);
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), refusal("problems setting volume"));
    // A full poll after the refusal shows that the connection is still in step and usable, not
    // merely still open.
    tick(ServerState());
    EXPECT_TRUE(isConnected());
    // The next command that succeeds takes the notice away.
    call("Next");
    EXPECT_EQ(noticeText(), "");
    EXPECT_EQ(sent(), (Lines{"setvol \"40\"", "next"}));
    // A refusal of the window's own commands prints no error report.
    EXPECT_EQ(output.stop(), "");
}

TEST_F(MprisWindowTest, AServerWithoutSeekcurIsAskedWithSeekidInstead)
{
    // Refuses the first seek as a server that does not know the command would; the window has to
    // tell this from a refusal of the seek itself.
    server.setAnswer("seekcur \"+10\"", "ACK [5@0] {} unknown command \"seekcur\"\n");
    connectWith(ServerState());
    call("Seek", {10 * second});
    EXPECT_TRUE(isConnected());
    // The refusal's notice went with the seek that followed it.
    EXPECT_EQ(noticeText(), "");
    // The fallback needs an absolute time, so it adds the offset to the position of the last
    // status: 10 + 10 = 20 for the first seek and 10 + 5 = 15 for this one. The second does not
    // start from 20 because the status still says 10 s.
    call("Seek", {5 * second});
    // From the status's 10 s; seekcur is not tried again on this connection.
    EXPECT_EQ(sent(), (Lines{"seekcur \"+10\"", "seekid \"10\" \"20\"", "seekid \"10\" \"15\""}));
}

TEST_F(MprisWindowTest, ACallDuringASlowExchangeWaitsForItLikeATap)
{
    writeConnectionSettings({false, 10.0, QString()});
    // The server's handler and the test run at the same time on different threads, so both flags
    // are atomic.
    std::atomic<bool> stall{false};
    std::atomic<int> stalled{0};
    server.greet().serve([&](const std::string &line) -> std::string {
        if (line == "status") {
            // exchange() reads the flag and clears it in one step, so one status is held up for
            // each time the test sets it, and later ones are answered at once.
            if (stall.exchange(false)) {
                // Counted before the pause, so the test learns of the held status while its answer
                // is still due.
                ++stalled;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            return statusAnswer("play", 0, 10, 200, 1);
        }
        if (line == "currentsong")
            return currentSongAnswer(threeSongs()[0]);
        if (line == "playlistinfo \"-1\"")
            return playlistAnswer(threeSongs());
        return "OK\n";
    });
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    // Drops the lines of connecting, so that the first line left is the status that is held up.
    server.clearReceived();

    stall = true;
    widget->updateStatus();
    ASSERT_TRUE(waitUntil([&] { return stalled == 1; }));
    // Has to arrive within the 500 ms in which the status is unanswered; otherwise there would be
    // no exchange to wait for.
    call("Pause");
    EXPECT_TRUE(isConnected());
    const Lines lines = server.receivedLines();
    // Find gives positions in one list, so comparing them compares the order of arrival. If
    // currentsong had not arrived, its position would be the end, which is not before the pause,
    // and the last check would fail too.
    const auto pause = std::find(lines.begin(), lines.end(), "pause \"1\"");
    ASSERT_NE(pause, lines.end());
    EXPECT_EQ(lines.front(), "status");
    // After the tick that was under way, whose current song it did not split from its status.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "currentsong"), pause);
}

TEST_F(MprisWindowTest, RaiseShowsTheWindowAndQuitClosesIt)
{
    connectWith(ServerState());
    // Minimized first, so that Raise has something to undo.
    widget->showMinimized();
    call("Raise", {}, rootInterface);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(widget->isMinimized());
    // The window closes but the test program runs on, because main() turned off quitting with the
    // last window.
    call("Quit", {}, rootInterface);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(sent(), Lines{});
}

// A client that also plays logind: it owns logind's name and announces the sleep.
class MprisSuspendTest : public MprisWindowTest
{
protected:
    // The base comes first because it makes lock, whose connection plays logind here.
    void SetUp() override
    {
        MprisWindowTest::SetUp();
        // The signal is matched by its sender's name, so what this connection sends counts as
        // logind's only while it owns the name. The private bus has no real logind that would hold
        // it.
        ASSERT_TRUE(lock->connection.registerService(logindName));
        // systemBus() gives one connection shared by the whole process, so the listener hears on
        // the same connection as the window.
        ASSERT_TRUE(QDBusConnection::systemBus().connect(logindName, sleepPath, managerInterface,
                                                         "PrepareForSleep", &listener,
                                                         SLOT(prepareForSleep(bool))));
    }

    // Undoes the setup in reverse, before the base resets lock. The name is given back so that the
    // next test can register it on a new connection.
    void TearDown() override
    {
        QDBusConnection::systemBus().disconnect(logindName, sleepPath, managerInterface,
                                                "PrepareForSleep", &listener,
                                                SLOT(prepareForSleep(bool)));
        lock->connection.unregisterService(logindName);
        MprisWindowTest::TearDown();
    }

    // Announces the sleep and waits until the window's system bus has delivered it: a
    // listener of its own there has heard it, so the window's guard has it before any call
    // that comes later.
    void announceSleep()
    {
        // Read before sending, so that the wait looks for a new announcement and is not satisfied
        // by one heard earlier in the test.
        const int before = listener.heard;
        lock->send(sleepPath, managerInterface, "PrepareForSleep", {true});
        ASSERT_TRUE(waitUntil([&] { return listener.heard > before; }));
    }

    // Accepts the dialog through its real button, so a changed switch takes the way a user's
    // choice takes.
    static void pressOk(QDialog *dialog)
    {
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }

    const QString sleepPath = QStringLiteral("/org/freedesktop/login1");
    const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    SleepListener listener;
};

TEST_F(MprisSuspendTest, TheSwitchInOptionsLetsTheDesktopPauseTheServerAtSleep)
{
    connectWith(ServerState());
    announceSleep();
    // The calls follow the announcement directly: the guard holds back only for two seconds, and a
    // pause after that would be sent.
    call("Pause");
    call("Stop");
    EXPECT_EQ(sent(), Lines{}) << "held back by default";
    call("Next");
    EXPECT_EQ(sent(), Lines{"next"}) << "only pausing is held back";
    server.clearReceived();

    // Starts as the opposite of what is expected, so the check after the dialog also fails if the
    // code inside never got as far as reading the switch.
    bool offered = true;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        QCheckBox *box = switchNamed(dialog, "Let the desktop pause the server");
        // Inside the lambda a failed assertion leaves only the lambda; the test itself goes on
        // after it.
        ASSERT_NE(box, nullptr);
        offered = box->isChecked();
        tap(box);
        pressOk(dialog);
    }));
    EXPECT_FALSE(offered);
    EXPECT_TRUE(QSettings().value("Remote/pauseOnSuspend").toBool());

    // A new announcement opens a new window, so the pause gets through because of the switch and
    // not because the first window has run out.
    announceSleep();
    call("Pause");
    EXPECT_EQ(sent(), Lines{"pause \"1\""});
}

TEST_F(MprisSuspendTest, TheStoredSwitchHoldsFromTheStart)
{
    // Stored before the window connects, and the dialog is not touched before the Stop, so only
    // the stored value can let it through.
    writePauseOnSuspend(true);
    connectWith(ServerState());
    announceSleep();
    call("Stop");
    EXPECT_EQ(sent(), Lines{"stop"});
    // False here, since the switch is expected to be on; the dialog is only read and not accepted.
    bool offered = false;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        QCheckBox *box = switchNamed(dialog, "Let the desktop pause the server");
        ASSERT_NE(box, nullptr);
        offered = box->isChecked();
    }));
    EXPECT_TRUE(offered);
}

// build/korvo itself, on the private bus as its session and system bus.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureTestApplication();
        ASSERT_TRUE(settings.isValid());
        server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
        server.setAnswer("currentsong", currentSongAnswer(threeSongs()[0]));
        server.setAnswer("playlistinfo \"-1\"", playlistAnswer(threeSongs()));
        server.greet().serveTable();
        server.start();
        // Lays out the settings as QSettings looks for them below XDG_CONFIG_HOME, which start()
        // points at this directory. The folder has to be made first, because opening a file does
        // not create it.
        QDir(settings.path()).mkpath("Lumeth");
        QFile conf(settings.path() + "/Lumeth/korvo.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QString("[Host]\nhostname=127.0.0.1\nport=%1\n").arg(server.port()).toUtf8());
        // Closing writes out what is buffered, so korvo finds the whole file when it starts.
        conf.close();
    }

    void TearDown() override
    {
        // Reached with korvo still running when a test stopped early; it is ended and waited for,
        // so no process stays behind and QProcess is not destroyed with a running child.
        if (korvo.state() != QProcess::NotRunning) {
            korvo.kill();
            korvo.waitForFinished();
        }
    }

    // Starts korvo with a copy of this program's environment in which the settings directory, the
    // display and both buses are replaced. Only the child sees the changes, and they must be set
    // before it starts. The assertion ends only this function, not the calling test.
    void start(const QString &busAddress)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", settings.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
        korvo.setProcessEnvironment(environment);
        korvo.start(QString::fromLocal8Bit(qgetenv("KORVO_BINARY")), {});
        ASSERT_TRUE(korvo.waitForStarted());
    }

    // Waits (bounded) until the tick has read the status at least twice.
    bool polled()
    {
        // One status may belong to connecting alone; a second one shows that korvo goes on
        // polling.
        return runUntil([&] {
            const std::vector<std::string> lines = server.receivedLines();
            return std::count(lines.begin(), lines.end(), "status") >= 2;
        });
    }

    // Waits for the end and gives what korvo wrote on standard output.
    std::string finish()
    {
        // Records a failure and does not assert, since an assertion cannot leave a function that
        // returns a value; what was written so far is still given back.
        if (!korvo.waitForFinished(20000))
            ADD_FAILURE() << "korvo did not end";
        return korvo.readAllStandardOutput().toStdString();
    }

    QTemporaryDir settings;
    FakeServer server;
    QProcess korvo;
};

// The whole standard output of one run that connects once and closes in order. It is compared for
// equality, so any line more or less fails.
const char usualLines[] =
    "Connected==0\nTrying to connect...\nConnect()\nConnected==1\nDisconnect()\nConnected==0\n";

TEST_F(ProgramTest, ADesktopDrivesTheServerAndQuitEndsKorvoAsExitDoes)
{
    ASSERT_FALSE(qgetenv("KORVO_BINARY").isEmpty());
    start(privateBus->address());
    LockScreen desktop(privateBus->connect(), playerName);
    // korvo may not have taken its name on the bus or connected to the server when this first
    // asks, so the property is asked for again until it says Playing.
    ASSERT_TRUE(runUntil([&] {
        return desktop.property(playerInterface, "PlaybackStatus").toString() == "Playing";
    }));
    EXPECT_EQ(desktop.call(playerInterface, "PlayPause").type(), QDBusMessage::ReplyMessage);
    // The reply to the call does not prove that the server has the command yet, so the test waits
    // for the line itself before it ends korvo.
    ASSERT_TRUE(runUntil([&] {
        const std::vector<std::string> lines = server.receivedLines();
        return std::find(lines.begin(), lines.end(), "pause \"1\"") != lines.end();
    }));
    // The reply must still arrive although the call ends the program.
    EXPECT_EQ(desktop.call(rootInterface, "Quit").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(finish(), usualLines);
    EXPECT_EQ(korvo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(korvo.exitCode(), 0);
    EXPECT_TRUE(server.waitFinished()) << "the connection was closed";
}

TEST_F(ProgramTest, WithoutABusKorvoRunsAsBeforeAndSaysNothingAboutIt)
{
    ASSERT_FALSE(qgetenv("KORVO_BINARY").isEmpty());
    // An address in the temporary directory where no socket exists, so korvo cannot connect to
    // either bus.
    start("unix:path=" + settings.filePath("no-bus"));
    ASSERT_TRUE(polled());
    // On Unix this sends SIGTERM. The output checked below ends with the disconnect, so korvo must
    // close in order and not just die of the signal.
    korvo.terminate();
    EXPECT_EQ(finish(), usualLines);
    EXPECT_EQ(korvo.exitCode(), 0);
    // Searched without regard to case, so that D-Bus, DBus and bus are all found.
    const QString errors = QString::fromLocal8Bit(korvo.readAllStandardError());
    EXPECT_FALSE(errors.contains("bus", Qt::CaseInsensitive)) << errors.toStdString();
    // The wire is a window's that only polls.
    for (const std::string &line : server.receivedLines())
        EXPECT_TRUE(line == "status" || line == "currentsong" || line == "playlistinfo \"-1\"")
            << line;
}

} // namespace

int main(int argc, char **argv)
{
    // One bus for the whole program: the window takes its session and system bus from the
    // environment the first time it asks, and keeps them.
    PrivateBus bus;
    // Without a bus none of the tests could run, so the program ends with a failure before it
    // makes the application.
    if (!bus.start()) {
        fprintf(stderr, "dbus-daemon would not start\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    // The fixtures borrow the bus through this pointer; it lives in main() and so outlasts all the
    // tests.
    privateBus = &bus;
    ensureTestApplication();
    // Quit closes the window; the tests go on in the same event loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "test_window.moc"
