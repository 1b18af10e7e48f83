// The media player on a private session bus, read and called as a lock screen does.
#include <QCoreApplication>
#include <QDBusObjectPath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "mpris/mprisservice.h"
#include "tests/mpris/lockscreen.h"
#include "tests/mpris/playingsnapshot.h"
#include "tests/mpris/privatebus.h"

namespace
{

using State = MprisSnapshot::State;

// The name the first korvo on a bus takes; a further one adds a suffix to it.
const QString plainName = QStringLiteral("org.mpris.MediaPlayer2.korvo");
const QString logindName = QStringLiteral("org.freedesktop.login1");

// The playing song with its cover.
MprisSnapshot playingWithCover()
{
    MprisSnapshot snapshot = playing();
    // The space in the folder lets the tests see that the path is encoded in the cover's URL.
    snapshot.artPath = QStringLiteral("/tmp/korvo covers/7.png");
    return snapshot;
}

// Wrapped as an object path, so that it goes over the bus with the type SetPosition expects and
// compares equal to the trackid read back.
QVariant trackPath(int id)
{
    return QVariant::fromValue(
        QDBusObjectPath(QStringLiteral("/org/lumeth/korvo/track/%1").arg(id)));
}

// Each request as the command it stands for.
class Requests
{
public:
    // Writes each signal down as one line of text, so a test compares a single string to check
    // which requests came, in what order and with what values. The lambdas hold a bare pointer to
    // this object, so it has to live for as long as the service can still make requests.
    explicit Requests(MprisService *service)
    {
        QObject::connect(service, &MprisService::playRequested, [this] { add("play"); });
        QObject::connect(service, &MprisService::pauseRequested,
                         [this](bool paused) { add(paused ? "pause 1" : "pause 0"); });
        QObject::connect(service, &MprisService::stopRequested, [this] { add("stop"); });
        QObject::connect(service, &MprisService::nextRequested, [this] { add("next"); });
        QObject::connect(service, &MprisService::previousRequested, [this] { add("previous"); });
        QObject::connect(service, &MprisService::seekRequested, [this](int offset) {
            // A positive offset gets an explicit plus, and a negative one brings its own minus: 10
            // gives "seekcur +10", -5 gives "seekcur -5".
            add("seekcur " + std::string(offset > 0 ? "+" : "") + std::to_string(offset));
        });
        QObject::connect(service, &MprisService::positionRequested, [this](int id, int seconds) {
            add("seekid " + std::to_string(id) + " " + std::to_string(seconds));
        });
        QObject::connect(service, &MprisService::volumeRequested,
                         [this](int percent) { add("setvol " + std::to_string(percent)); });
        QObject::connect(service, &MprisService::raiseRequested, [this] { add("raise"); });
        QObject::connect(service, &MprisService::quitRequested, [this] { add("quit"); });
    }

    // The requests so far, one a line, and forgets them.
    std::string take()
    {
        // Several requests are joined with a semicolon, and none at all give an empty string.
        // Since the list is emptied, each check sees only what came after the one before it.
        std::string all;
        for (const std::string &line : lines)
            all += (all.empty() ? "" : ";") + line;
        lines.clear();
        return all;
    }

private:
    void add(const std::string &line) { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Has the player on one connection of a private bus and a lock screen on another, so that each
// call and signal really passes through the daemon. Tests put a snapshot in with show(), then
// either read and compare through the lock screen or call through request().
class MprisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.start()) << "dbus-daemon would not start";
        playerBus = bus.connect();
        ASSERT_TRUE(playerBus.isConnected());
        service = std::make_unique<MprisService>();
        // Connected before the player is published, so no request can come in unheard.
        requests = std::make_unique<Requests>(service.get());
        ASSERT_TRUE(service->publish(playerBus));
        // On a fresh bus the plain name must be free. The lock screen below addresses the player
        // by it, so a different name would make all later calls miss.
        ASSERT_EQ(service->busName(), plainName);
        lock = std::make_unique<LockScreen>(bus.connect(), plainName);
    }

    void TearDown() override
    {
        // The client goes first, then the listener, then the player. The bus ends after them with
        // the fixture, so the player can still give its name back.
        lock.reset();
        requests.reset();
        service.reset();
    }

    // Sets the snapshot and waits until what it announced has arrived.
    void show(const MprisSnapshot &snapshot)
    {
        service->setSnapshot(snapshot);
        // The round trip makes the recorded signals complete. This is also what lets a test
        // conclude from an empty list that nothing was announced.
        lock->sync();
    }

    // Calls a method and checks that it replied without error; gives the requests it made.
    std::string request(const QString &method, const QVariantList &arguments = {},
                        const QString &interface = playerInterface)
    {
        // By the time the reply is here the player has handled the call, so take() finds what it
        // asked for without a further wait.
        const QDBusMessage reply = lock->call(interface, method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return requests->take();
    }

    // Declared first and so destroyed last, after all that uses its connections.
    PrivateBus bus;
    // QDBusConnection has no default constructor. This one is a placeholder until SetUp() assigns
    // the real connection.
    QDBusConnection playerBus{QString()};
    std::unique_ptr<MprisService> service;
    std::unique_ptr<Requests> requests;
    std::unique_ptr<LockScreen> lock;
};

TEST_F(MprisTest, RootInterfaceNamesKorvoAndItsDesktopEntry)
{
    const QVariantMap root = lock->properties(rootInterface);
    EXPECT_EQ(root.value("Identity").toString(), "korvo");
    EXPECT_EQ(root.value("DesktopEntry").toString(), "org.lumeth.korvo");
    EXPECT_TRUE(root.value("CanQuit").toBool());
    EXPECT_TRUE(root.value("CanRaise").toBool());
    EXPECT_FALSE(root.value("HasTrackList").toBool());
    // The lists are expected to be there and empty. A missing property would also convert to an
    // empty list, so its presence is checked first.
    ASSERT_TRUE(root.contains("SupportedUriSchemes"));
    EXPECT_TRUE(root.value("SupportedUriSchemes").toStringList().isEmpty());
    ASSERT_TRUE(root.contains("SupportedMimeTypes"));
    EXPECT_TRUE(root.value("SupportedMimeTypes").toStringList().isEmpty());
}

TEST_F(MprisTest, PropertiesShowTheSnapshot)
{
    show(playingWithCover());
    const QVariantMap player = lock->properties(playerInterface);
    EXPECT_EQ(player.value("PlaybackStatus").toString(), "Playing");
    EXPECT_DOUBLE_EQ(player.value("Volume").toDouble(), 0.55);
    EXPECT_DOUBLE_EQ(player.value("Rate").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(player.value("MinimumRate").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(player.value("MaximumRate").toDouble(), 1.0);
    for (const char *can :
         {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"})
        EXPECT_TRUE(player.value(can).toBool()) << can;
    // Playing, the position runs on from the snapshot's 30 s.
    const qlonglong position = player.value("Position").toLongLong();
    // Microseconds again. The upper bound leaves 5 s for a slow machine between setting the
    // snapshot and reading.
    EXPECT_GE(position, 30000000);
    EXPECT_LT(position, 35000000);

    const QVariantMap metadata = player.value("Metadata").toMap();
    EXPECT_EQ(metadata.value("mpris:trackid"), trackPath(7));
    EXPECT_EQ(metadata.value("mpris:length").metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 245000000LL);
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Aria");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"Anna"});
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Arias");
    EXPECT_EQ(metadata.value("xesam:url").toString(), "Anna/Arias/01%20Aria.flac");
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), "file:///tmp/korvo%20covers/7.png");
}

TEST_F(MprisTest, PausedThePositionStandsStill)
{
    MprisSnapshot paused = playingWithCover();
    paused.state = State::Paused;
    show(paused);
    // Nothing runs on in a pause, so the position can be compared exactly: 30 s are 30000000
    // microseconds.
    EXPECT_EQ(lock->property(playerInterface, "Position").toLongLong(), 30000000LL);
}

TEST_F(MprisTest, DisconnectedIsStoppedWithNothingToControl)
{
    // Shown playing first, so that the values read below come from the disconnection and are not
    // simply those of a new player.
    show(playingWithCover());
    MprisSnapshot disconnected = playingWithCover();
    disconnected.connected = false;
    show(disconnected);
    const QVariantMap player = lock->properties(playerInterface);
    EXPECT_EQ(player.value("PlaybackStatus").toString(), "Stopped");
    for (const char *can : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"})
        EXPECT_FALSE(player.value(can).toBool()) << can;
    // Left out of the loop above because it stays true: it says that the player can be controlled
    // in principle, not that it can be at this moment.
    EXPECT_TRUE(player.value("CanControl").toBool());
    EXPECT_EQ(player.value("Position").toLongLong(), 0);
    const QVariantMap metadata = player.value("Metadata").toMap();
    EXPECT_EQ(metadata.size(), 1);
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

struct ChangeCase {
    const char *name;
    // Applied to a copy of the snapshot already shown, so it is the only difference between the
    // two.
    void (*change)(MprisSnapshot &);
    // The names of the properties expected in the signal; an empty set means that no signal may
    // come.
    std::set<std::string> announced;
};

void PrintTo(const ChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

// Joins the bus fixture with a parameter. WithParamInterface is used because the Test base already
// comes in through MprisTest.
class Announcements : public MprisTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(Announcements, CarryExactlyTheChangedProperties)
{
    show(playingWithCover());
    // Drops what the first snapshot announced, so that only the change under test is counted.
    lock->changes.clear();
    MprisSnapshot after = playingWithCover();
    GetParam().change(after);
    show(after);
    const std::set<std::string> &expected = GetParam().announced;
    if (expected.empty()) {
        EXPECT_TRUE(lock->changes.empty());
        return;
    }
    // All changes of one snapshot must come in a single signal, or a shell would briefly show a
    // mixture of old and new.
    ASSERT_EQ(lock->changes.size(), 1u);
    const LockScreen::Change &change = lock->changes.front();
    EXPECT_EQ(change.interface, playerInterface);
    // The new values travel in the signal itself, so no property may be listed as merely out of
    // date.
    EXPECT_TRUE(change.invalidated.isEmpty());
    std::set<std::string> names;
    for (const QString &key : change.changed.keys())
        names.insert(key.toStdString());
    EXPECT_EQ(names, expected);
    // Each announced value is the one a read gives now.
    const QVariantMap now = lock->properties(playerInterface);
    for (auto entry = change.changed.begin(); entry != change.changed.end(); ++entry)
        EXPECT_EQ(entry.value(), now.value(entry.key())) << entry.key().toStdString();
}

// A property is expected only if its value differs. Stopping leaves CanPlay and CanPause true, so
// they are absent there, while disconnecting turns them off and they appear. The song change also
// sets the elapsed time back, but Position is not among the announced names; a jump is told by the
// Seeked signal.
INSTANTIATE_TEST_SUITE_P(
    Changes, Announcements,
    ::testing::Values(
        ChangeCase{"Pause", [](MprisSnapshot &s) { s.state = State::Paused; }, {"PlaybackStatus"}},
        ChangeCase{"SongChange",
                   [](MprisSnapshot &s) {
                       s.songId = 8;
                       s.title = "Ballad";
                       s.elapsed = 0;
                   },
                   {"Metadata"}},
        ChangeCase{
            "CoverArrives", [](MprisSnapshot &s) { s.artPath = "/tmp/8.png"; }, {"Metadata"}},
        ChangeCase{"Volume", [](MprisSnapshot &s) { s.volume = 60; }, {"Volume"}},
        ChangeCase{"Stop",
                   [](MprisSnapshot &s) { s.state = State::Stopped; },
                   {"PlaybackStatus", "CanGoNext", "CanGoPrevious", "CanSeek"}},
        ChangeCase{"StreamWithoutLength",
                   [](MprisSnapshot &s) {
                       s.songId = 9;
                       s.length = 0;
                   },
                   {"Metadata", "CanSeek"}},
        ChangeCase{"Disconnect",
                   [](MprisSnapshot &s) { s.connected = false; },
                   {"PlaybackStatus", "Metadata", "CanGoNext", "CanGoPrevious", "CanPlay",
                    "CanPause", "CanSeek"}},
        // Normal progress is not announced: shells carry the position on themselves.
        ChangeCase{"Progress", [](MprisSnapshot &s) { s.elapsed = 31; }, {}},
        ChangeCase{"Unchanged", [](MprisSnapshot &) {}, {}}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

TEST_F(MprisTest, ReconnectingAnnouncesThePlayerAgain)
{
    // A default snapshot equals the state the player starts with, so showing it announces nothing.
    MprisSnapshot disconnected;
    show(disconnected);
    EXPECT_TRUE(lock->changes.empty());
    show(playingWithCover());
    ASSERT_EQ(lock->changes.size(), 1u);
    // Coming from nothing, the signal must carry all that a shell needs to build its display,
    // without a read of its own.
    const QVariantMap &changed = lock->changes.front().changed;
    EXPECT_EQ(changed.value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(changed.value("Metadata").toMap().value("xesam:title").toString(), "Aria");
    EXPECT_TRUE(changed.value("CanPlay").toBool());
}

TEST_F(MprisTest, SeekedMarksJumpsButNotProgress)
{
    // One snapshot is changed step by step, since whether a position is a jump depends on the one
    // shown before it.
    MprisSnapshot snapshot = playingWithCover();
    show(snapshot);
    // A shell takes a new song to start at 0, so connecting at 30 s has to be told as a jump.
    ASSERT_EQ(lock->seeks.size(), 1u) << "connected to a song in its middle";
    EXPECT_GE(lock->seeks[0], 30000000);
    lock->seeks.clear();
    // Hardly any real time has passed since the 30 s were shown, so one second ahead must still
    // pass as progress. Whole seconds from the server can be off by that much.
    snapshot.elapsed = 31;
    show(snapshot);
    EXPECT_TRUE(lock->seeks.empty()) << "normal progress";

    snapshot.elapsed = 120;
    show(snapshot);
    ASSERT_EQ(lock->seeks.size(), 1u);
    EXPECT_GE(lock->seeks[0], 120000000);
    // The song plays on until the signal is sent, which may add a little to the 120 s, but not a
    // full second.
    EXPECT_LT(lock->seeks[0], 121000000);

    snapshot.state = State::Paused;
    show(snapshot);
    // The same snapshot a second time: neither the pause itself nor its repetition is a jump.
    show(snapshot);
    EXPECT_EQ(lock->seeks.size(), 1u) << "paused in place";

    snapshot.elapsed = 10;
    show(snapshot);
    ASSERT_EQ(lock->seeks.size(), 2u) << "back while paused";
    // Paused, the position is exactly the one set, 10 s, with no running time added.
    EXPECT_EQ(lock->seeks[1], 10000000);

    snapshot.state = State::Playing;
    snapshot.songId = 8;
    // From 10 s back to 0, but with another song. Its start is what a shell assumes anyway, so
    // there is nothing to tell.
    snapshot.elapsed = 0;
    show(snapshot);
    EXPECT_EQ(lock->seeks.size(), 2u) << "the next song from its start";

    snapshot.songId = 9;
    snapshot.elapsed = 90;
    show(snapshot);
    ASSERT_EQ(lock->seeks.size(), 3u) << "another song, into its middle";
    EXPECT_GE(lock->seeks[2], 90000000);
}

// A situation, a call from outside and the commands it must lead to.
struct CallCase {
    const char *name;
    // Changes the common snapshot before it is shown: song 7, 245 s long and 30 s in.
    void (*state)(MprisSnapshot &);
    const char *method;
    QVariantList arguments;
    // Joined as Requests::take() gives them. An empty text means that the call is answered without
    // error but asks nothing of the server.
    const char *requests;
};

void PrintTo(const CallCase &c, std::ostream *out)
{
    *out << c.name;
}

class Calls : public MprisTest, public ::testing::WithParamInterface<CallCase>
{
};

TEST_P(Calls, SendTheMatchingCommand)
{
    MprisSnapshot snapshot = playingWithCover();
    GetParam().state(snapshot);
    show(snapshot);
    EXPECT_EQ(request(GetParam().method, GetParam().arguments), GetParam().requests);
}

// These functions put the snapshot into the situations the table below names, so each row can be
// read in one line.
void asIs(MprisSnapshot &) {}
void paused(MprisSnapshot &s)
{
    s.state = State::Paused;
}
void stopped(MprisSnapshot &s)
{
    s.state = State::Stopped;
}
void stream(MprisSnapshot &s)
{
    s.length = 0;
}
void away(MprisSnapshot &s)
{
    s.connected = false;
}
// In microseconds, and a qlonglong so that products of it have the 64-bit type the methods take; a
// plain int would be sent as another D-Bus type.
const qlonglong second = 1000000;

// Seek counts from 30 s and rounds to whole seconds: 2.6 s give +3, and 0.4 s give nothing. 100 s
// back would pass the start and so go to 0, while 300 s ahead would reach 330 of 245 s and so skip
// to the next song. The two extreme values must end the same way, without overflowing when added
// to the position. SetPosition instead cuts off the fraction, so 60.9 s give 60, and ignores
// another song's id and positions outside 0 to 245 s.
INSTANTIATE_TEST_SUITE_P(
    Methods, Calls,
    ::testing::Values(
        CallCase{"Play", asIs, "Play", {}, "play"}, CallCase{"Pause", asIs, "Pause", {}, "pause 1"},
        CallCase{"PlayPausePlaying", asIs, "PlayPause", {}, "pause 1"},
        CallCase{"PlayPausePaused", paused, "PlayPause", {}, "pause 0"},
        CallCase{"PlayPauseStopped", stopped, "PlayPause", {}, "play"},
        CallCase{"PlayWhilePaused", paused, "Play", {}, "play"},
        CallCase{"Stop", asIs, "Stop", {}, "stop"}, CallCase{"Next", asIs, "Next", {}, "next"},
        CallCase{"Previous", asIs, "Previous", {}, "previous"},
        CallCase{"NextStopped", stopped, "Next", {}, ""},
        CallCase{"PreviousStopped", stopped, "Previous", {}, ""},
        CallCase{"SeekForward", asIs, "Seek", {10 * second}, "seekcur +10"},
        CallCase{"SeekBack", asIs, "Seek", {-5 * second}, "seekcur -5"},
        CallCase{"SeekRounds", paused, "Seek", {2 * second + 600000}, "seekcur +3"},
        CallCase{"SeekUnderHalfASecond", asIs, "Seek", {qlonglong(400000)}, ""},
        CallCase{"SeekBeforeTheStart", asIs, "Seek", {-100 * second}, "seekid 7 0"},
        CallCase{"SeekPastTheEnd", asIs, "Seek", {300 * second}, "next"},
        CallCase{"SeekHuge", asIs, "Seek", {std::numeric_limits<qlonglong>::max()}, "next"},
        CallCase{
            "SeekHugeBack", asIs, "Seek", {std::numeric_limits<qlonglong>::min()}, "seekid 7 0"},
        CallCase{"SeekStream", stream, "Seek", {10 * second}, ""},
        CallCase{"SeekStopped", stopped, "Seek", {10 * second}, ""},
        CallCase{"SetPosition",
                 asIs,
                 "SetPosition",
                 {trackPath(7), 60 * second + 900000},
                 "seekid 7 60"},
        CallCase{
            "SetPositionPaused", paused, "SetPosition", {trackPath(7), qlonglong(0)}, "seekid 7 0"},
        CallCase{"SetPositionOtherSong", asIs, "SetPosition", {trackPath(8), 60 * second}, ""},
        CallCase{"SetPositionPastTheEnd", asIs, "SetPosition", {trackPath(7), 246 * second}, ""},
        CallCase{"SetPositionNegative", asIs, "SetPosition", {trackPath(7), qlonglong(-1)}, ""},
        CallCase{"OpenUri", asIs, "OpenUri", {"file:///tmp/a.flac"}, ""},
        CallCase{"PlayAway", away, "Play", {}, ""}, CallCase{"PauseAway", away, "Pause", {}, ""},
        CallCase{"PlayPauseAway", away, "PlayPause", {}, ""},
        CallCase{"StopAway", away, "Stop", {}, ""}, CallCase{"NextAway", away, "Next", {}, ""},
        CallCase{"PreviousAway", away, "Previous", {}, ""},
        CallCase{"SeekAway", away, "Seek", {10 * second}, ""},
        CallCase{"SetPositionAway", away, "SetPosition", {trackPath(7), 60 * second}, ""}),
    [](const ::testing::TestParamInfo<CallCase> &info) { return std::string(info.param.name); });

// These two concern the program and not the server, so a lost connection must not silence them as
// it does the playback calls.
TEST_F(MprisTest, RaiseAndQuitWorkConnectedOrNot)
{
    show(playingWithCover());
    EXPECT_EQ(request("Raise", {}, rootInterface), "raise");
    EXPECT_EQ(request("Quit", {}, rootInterface), "quit");
    MprisSnapshot disconnected;
    show(disconnected);
    EXPECT_EQ(request("Raise", {}, rootInterface), "raise");
    EXPECT_EQ(request("Quit", {}, rootInterface), "quit");
}

struct VolumeCase {
    const char *name;
    bool connected;
    // The volume the server reported, in percent, or -1 when it has no mixer to set.
    int volume;
    // The value written from outside, meant to lie between 0.0 and 1.0 but open to any number.
    double set;
    const char *requests;
};

void PrintTo(const VolumeCase &c, std::ostream *out)
{
    *out << c.name;
}

class VolumeSet : public MprisTest, public ::testing::WithParamInterface<VolumeCase>
{
};

TEST_P(VolumeSet, SendsSetvolInPercent)
{
    MprisSnapshot snapshot = playingWithCover();
    snapshot.connected = GetParam().connected;
    snapshot.volume = GetParam().volume;
    show(snapshot);
    const QDBusMessage reply = lock->setProperty(playerInterface, "Volume", GetParam().set);
    // A write that leads to no request still succeeds; the player takes no offence at a volume it
    // cannot set.
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(requests->take(), GetParam().requests);
}

// The value is multiplied by 100, rounded and kept within 0 and 100: 0.333 gives 33, 1.5 gives 100
// and -0.2 gives 0. Without a mixer or a connection no request is made.
INSTANTIATE_TEST_SUITE_P(Values, VolumeSet,
                         ::testing::Values(VolumeCase{"Half", true, 55, 0.5, "setvol 50"},
                                           VolumeCase{"Rounded", true, 55, 0.333, "setvol 33"},
                                           VolumeCase{"Zero", true, 55, 0.0, "setvol 0"},
                                           VolumeCase{"AboveFull", true, 55, 1.5, "setvol 100"},
                                           VolumeCase{"Negative", true, 55, -0.2, "setvol 0"},
                                           VolumeCase{"NoMixer", true, -1, 0.5, ""},
                                           VolumeCase{"Disconnected", false, 55, 0.5, ""}),
                         [](const ::testing::TestParamInfo<VolumeCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(MprisTest, ASecondKorvoTakesTheInstanceName)
{
    // Each player needs a connection of its own, since two cannot stand at the same object path of
    // one connection.
    QDBusConnection secondBus = bus.connect();
    MprisService second;
    ASSERT_TRUE(second.publish(secondBus));
    // The suffix is the process id, which sets apart players in different processes.
    const QString instance =
        plainName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(second.busName(), instance);
    LockScreen reader(bus.connect(), instance);
    EXPECT_EQ(reader.property(rootInterface, "Identity").toString(), "korvo");

    // With both names taken a third one stays off the bus.
    MprisService third;
    // This one runs in the same process and therefore has the same instance name as the second, so
    // there is no name left for it.
    EXPECT_FALSE(third.publish(bus.connect()));
    EXPECT_TRUE(third.busName().isEmpty());
}

TEST_F(MprisTest, TheNameIsGivenBackWithThePlayer)
{
    // The connection stays open in playerBus, so the name comes free only because the player gives
    // it up itself.
    service.reset();
    QDBusConnection otherBus = bus.connect();
    MprisService next;
    ASSERT_TRUE(next.publish(otherBus));
    EXPECT_EQ(next.busName(), plainName);
}

// A client that also plays logind: it owns logind's name and announces the sleep, and its
// calls arrive after its own signals.
class SuspendTest : public MprisTest
{
protected:
    void SetUp() override
    {
        MprisTest::SetUp();
        // A failed ASSERT in the base only leaves the base's own SetUp(). Without this check the
        // lines below would use a player that was never made.
        if (HasFatalFailure())
            return;
        // The name must be taken before the player starts to watch, so that the sleep signal comes
        // from its owner.
        ASSERT_TRUE(lock->connection.registerService(logindName));
        service->watchSleep(playerBus);
        show(playingWithCover());
    }

    void announceSleep(bool sleeping)
    {
        // Sent from the lock screen's own connection, which owns logind's name. As the bus keeps
        // one sender's messages in order, a call made next through the same client reaches the
        // player after this signal.
        lock->send("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                   {sleeping});
    }
};

TEST_F(SuspendTest, PauseAndStopJustBeforeSleepAreDropped)
{
    // Desktops tend to pause players as the machine goes to sleep. Within this window such calls
    // are answered as usual but lead to no request.
    announceSleep(true);
    EXPECT_EQ(request("Pause"), "");
    EXPECT_EQ(request("Stop"), "");
    EXPECT_EQ(request("Play"), "play") << "only the pausing calls are held back";
    EXPECT_EQ(request("Next"), "next");
}

TEST_F(SuspendTest, WakingEndsTheWindow)
{
    announceSleep(true);
    // The same signal with false reports the waking, after which a pause is again the user's own
    // and goes through.
    announceSleep(false);
    EXPECT_EQ(request("Pause"), "pause 1");
    EXPECT_EQ(request("Stop"), "stop");
}

TEST_F(SuspendTest, PauseOnSuspendLetsTheDesktopPause)
{
    // With the setting on, the announcement holds nothing back. Turned off again, it takes effect
    // with the next announcement, without a restart.
    service->setPauseOnSuspend(true);
    announceSleep(true);
    EXPECT_EQ(request("Pause"), "pause 1");
    EXPECT_EQ(request("Stop"), "stop");
    service->setPauseOnSuspend(false);
    announceSleep(true);
    EXPECT_EQ(request("Pause"), "");
}

TEST_F(SuspendTest, OnlyLogindCanAnnounceTheSleep)
{
    // A third connection, which does not own logind's name. It sends the very signal that works
    // from the lock screen, so only the sender can make the difference.
    LockScreen other(bus.connect(), plainName);
    other.send("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
               {true});
    // Called from the same connection as the signal, so the signal is sure to have arrived first
    // and the pause shows that it was ignored.
    EXPECT_EQ(other.call(playerInterface, "Pause").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(requests->take(), "pause 1");
}

TEST_F(MprisTest, WithoutLogindNothingIsHeldBack)
{
    // This test uses the plain fixture, where nobody owns logind's name. Watching for a service
    // that is not there must leave pause and stop working.
    service->watchSleep(playerBus);
    show(playingWithCover());
    EXPECT_EQ(request("Pause"), "pause 1");
    EXPECT_EQ(request("Stop"), "stop");
}

} // namespace
