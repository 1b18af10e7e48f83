// Listening on this device against the fake server, a live Ogg stream over HTTP, a
// PulseAudio server with a null sink and a fake logind on a private system bus.
#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QMediaPlayer>
#include <QMenu>
#include <QtTest/QTest>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "controller/listen/listenflow.h"
#include "platform/qsoftmenubar.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/menuentries.h"
#include "tests/listen/livestream.h"
#include "tests/listen/nullsink.h"
#include "tests/mpris/privatebus.h"
#include "views/feedbackoverlay.h"

namespace
{

// logind's Inhibit as it answers: a descriptor whose lock holds until every copy is closed.
// The test keeps the pipe's other end, which reads end-of-file once the lock is let go.
class FakeLogind : public QDBusVirtualObject
{
public:
    // Records the arguments of each Inhibit call and replies with the write end of a new pipe.
    // False for another method, or when no pipe can be made, leaves the message unhandled, and Qt
    // then answers the caller with an error.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("Inhibit"))
            return false;
        calls.append(message.arguments());
        int ends[2];
        // Close-on-exec keeps the write end out of the processes the tests start, such as pactl;
        // an inherited copy would keep the lock held after the app let it go.
        if (pipe2(ends, O_CLOEXEC) != 0)
            return false;
        // Only the newest lock is watched, so the read end of the one before is closed.
        if (readEnd >= 0)
            close(readEnd);
        readEnd = ends[0];
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        // QDBusUnixFileDescriptor holds a duplicate of its own. This copy must be closed, or the
        // pipe would never reach end-of-file and held() would stay true.
        close(ends[1]);
        return true;
    }
    QString introspect(const QString &) const override { return QString(); }

    // True while some copy of the last lock handed out is open.
    bool held() const
    {
        if (readEnd < 0)
            return false;
        // Nothing is ever written to the pipe, so a poll without waiting returns 0 while a write
        // end is open, and 1 for the hang-up once the last one is closed.
        pollfd fd = {readEnd, POLLIN, 0};
        return poll(&fd, 1, 0) == 0;
    }

    // The arguments of each Inhibit call, oldest first.
    QList<QVariantList> calls;
    // -1 until the first lock is handed out; held() is false until then.
    int readEnd = -1;
};

// What the whole suite shares, started once. `ready` turns true only after each part has started
// and the audio was made.
struct Peers {
    PrivateBus systemBus;
    FakeLogind logind;
    NullSink sink;
    QTemporaryDir folder;
    QByteArray audio;
    bool ready = false;
};

Peers *peers = nullptr;

class ListenTest : public MainWidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        ensureTestApplication();
        peers = new Peers;
        // An early return leaves `ready` false, and SetUp then fails each test with a message.
        // Starting the sink also sets PULSE_SERVER for this process, which must happen before any
        // media player is made.
        if (!peers->systemBus.start() || !peers->sink.start())
            return;
        // Set before a window is made, so that the app's system bus is the private one when it
        // first connects.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", peers->systemBus.address().toUtf8());
        QDBusConnection bus = peers->systemBus.connect();
        // The name and path of the real logind, so the app's own call lands at the fake.
        if (!bus.registerService(QStringLiteral("org.freedesktop.login1")) ||
            !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &peers->logind))
            return;
        peers->audio = makeOggStream(peers->folder.filePath(QStringLiteral("stream.ogg")), 120);
        peers->ready = !peers->audio.isEmpty();
    }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here skips the test's body, but TearDown still runs; resetting a null
        // stream is harmless.
        ASSERT_TRUE(peers->ready) << "the bus, the sound server or sox would not start";
        MainWidgetTest::SetUp();
        // A new stream for each test, so `requests` starts at 0. The 120 must match the length
        // given to makeOggStream, as the stream's pace is the audio's size divided by it.
        stream.reset(new LiveStream(peers->audio, 120));
        ASSERT_TRUE(stream->listen());
    }

    void TearDown() override
    {
        MainWidgetTest::TearDown();
        stream.reset();
    }

    // Call it before createAndConnect(), so that the window finds the settings when it is made;
    // sync() writes them out at once.
    static void storeListening(const QString &url, bool on)
    {
        QSettings settings;
        settings.setValue("Stream/url", url);
        settings.setValue("Stream/listen", on);
        settings.sync();
    }

    // Changes only what the server will answer; the app notices when it next asks for the status,
    // so tests wait for the effect.
    void setServerState(const std::string &state, int song = 0)
    {
        server.setAnswer("status", statusAnswer(state, song, 10, 200, 1));
    }

    // Paused streams are not counted, so 0 means silence even if a stream is still open.
    static int playing() { return peers->sink.playingStreams(); }
    static bool held() { return peers->logind.held(); }

    // Generous: how fast sound comes is measured in the benchmarks, not here.
    static const int followMs = 15000;

    std::unique_ptr<LiveStream> stream;
};

TEST_F(ListenTest, StreamFollowsTheServersPlayPauseAndStop)
{
    storeListening(stream->url(), true);
    setServerState("play");
    startTableServer();
    createAndConnect();

    ASSERT_TRUE(waitUntil([] { return playing() == 1; }, followMs));
    EXPECT_TRUE(waitUntil([] { return held(); }, followMs)) << "no sleep inhibitor while playing";
    ASSERT_FALSE(peers->logind.calls.isEmpty());
    // Inhibit takes what, who, why and mode, so 0 is what is held off and 3 is the mode.
    EXPECT_EQ(peers->logind.calls.last().value(0).toString(), QStringLiteral("sleep"));
    EXPECT_EQ(peers->logind.calls.last().value(3).toString(), QStringLiteral("block"));
    EXPECT_EQ(stream->requests, 1);

    // A song change on the server needs nothing: the stream goes on.
    setServerState("play", 1);
    // Long enough for a needless reopening to show in the count.
    QTest::qWait(2500);
    EXPECT_EQ(stream->requests, 1);
    EXPECT_EQ(playing(), 1);

    // `streams` also tells whether the lock must be held; `requests` is the total since the test
    // began, not the step's own.
    struct Step {
        const char *state;
        int streams;
        int requests;
    };
    // Each play opens the stream anew, so that nothing buffered during the pause plays.
    const Step steps[] = {{"pause", 0, 1}, {"play", 1, 2}, {"stop", 0, 2}, {"play", 1, 3}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.state);
        setServerState(step.state);
        EXPECT_TRUE(waitUntil([&] { return playing() == step.streams; }, followMs));
        EXPECT_TRUE(waitUntil([&] { return held() == (step.streams > 0); }, followMs));
        // The count is read after the sound has followed: pause leaves it at 1, play makes it 2,
        // stop leaves 2, and the last play makes it 3.
        EXPECT_EQ(stream->requests, step.requests);
    }
    EXPECT_TRUE(isConnected());

    // Closing the window lets the lock go.
    widget.reset();
    EXPECT_TRUE(waitUntil([] { return !held(); }, followMs));
}

TEST_F(ListenTest, BrokenStreamIsOpenedAgainByTheScheduleAndTheConnectionStays)
{
    storeListening(stream->url(), true);
    setServerState("play");
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(waitUntil([] { return playing() == 1; }, followMs));

    // The stored address names this port, so the stream has to come back on the same one.
    const quint16 port = stream->port();
    stream->goAway();
    // Only the start is compared, as the rest of the notice tells the time left.
    const QString lost =
        QStringLiteral("The stream from %1 was lost. Retrying in ").arg(stream->url());
    EXPECT_TRUE(waitUntil([&] { return noticeText().startsWith(lost); }, followMs))
        << noticeText().toStdString();
    EXPECT_TRUE(waitUntil([] { return !held(); }, followMs));
    EXPECT_TRUE(isConnected());

    ASSERT_TRUE(stream->listen(port));
    // Longer than followMs, since the wait until the next scheduled attempt comes on top of the
    // start of the sound.
    EXPECT_TRUE(waitUntil([] { return playing() == 1; }, 40000)) << noticeText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !noticeText().startsWith(lost); }, followMs));
    EXPECT_TRUE(isConnected());
}

TEST_F(ListenTest, BadAddressesSayWhyWithoutAStormAndKeepTheConnection)
{
    // A port where nothing listens.
    QTcpServer closed;
    // Listening for a moment gets a free port from the system; once closed, connections to it are
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();

    // `notice` is only the beginning of the expected text, as the reason after the colon is left
    // open.
    struct Case {
        QString address;
        bool webPage;
        QString notice;
    };
    const Case cases[] = {
        {QString(), false, QStringLiteral("There is no stream address: set it in Options")},
        {QStringLiteral("not a url"), false,
         QStringLiteral("The stream address \"not a url\" is not a web address")},
        {refused, false, QStringLiteral("The stream from %1 cannot be played: ").arg(refused)},
        {stream->url(), true,
         QStringLiteral("The stream from %1 cannot be played: ").arg(stream->url())},
    };
    // The address as Options hands it over, on one connection that must survive them all.
    storeListening(QString(), false);
    // The server plays throughout, so listening being switched on is what sets off each attempt.
    setServerState("play");
    startTableServer();
    createAndConnect();
    auto *listen = widget->findChild<ListenFlow *>();
    ASSERT_NE(listen, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        stream->setAnswer(c.webPage ? LiveStream::Answer::WebPage : LiveStream::Answer::Stream);
        // Counted afresh for each case; only the web page case reaches this stream at all.
        stream->requests = 0;
        // The address goes in before listening is turned on, so the address of the case before is
        // not tried again.
        listen->setAddress(c.address);
        listen->setListening(true);
        EXPECT_TRUE(waitUntil([&] { return noticeText().startsWith(c.notice); }, followMs))
            << noticeText().toStdString();
        // The schedule waits 1, 2, 4 s: in six seconds at most three openings.
        QTest::qWait(6000);
        // Openings at 0, 1 and 3 s fall within the wait; the next would come at 7 s.
        EXPECT_LE(stream->requests, 3);
        EXPECT_EQ(playing(), 0);
        EXPECT_FALSE(held());
        EXPECT_TRUE(isConnected());
        // Turning it off must take the notice away, so the next case cannot pass on an old one.
        listen->setListening(false);
        EXPECT_TRUE(waitUntil([&] { return !noticeText().startsWith(c.notice); }, followMs));
    }
}

TEST_F(ListenTest, VolumeKeysStepThePhoneWhileListening)
{
    storeListening(stream->url(), true);
    setServerState("play");
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(waitUntil([] { return playing() == 1; }, followMs));

    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    auto *overlay = widget->findChild<FeedbackOverlay *>();
    ASSERT_NE(overlay, nullptr);
    // The volume key and the minus key each take 5 off: 95, then 90.
    QTest::keyClick(panel->playlistView, Qt::Key_VolumeDown);
    EXPECT_EQ(overlay->text(), QStringLiteral("Phone 95%"));
    QTest::keyClick(panel->playlistView, Qt::Key_Minus);
    EXPECT_EQ(overlay->text(), QStringLiteral("Phone 90%"));
    settle();
    // rfind from position 0 matches only at the start of a line, so this finds any volume command
    // sent to the server.
    for (const std::string &line : commandsBesidesPolling())
        EXPECT_EQ(line.rfind("volume", 0), std::string::npos) << line;
    EXPECT_EQ(QSettings().value("Stream/volume").toInt(), 90);
}

TEST_F(ListenTest, OffOpensNothingUntilTheMenuTurnsItOn)
{
    storeListening(stream->url(), false);
    setServerState("play");
    startTableServer();
    createAndConnect();
    // Time for an unwanted opening to show before the zeros are checked.
    QTest::qWait(3000);
    EXPECT_EQ(stream->requests, 0);
    EXPECT_EQ(playing(), 0);
    EXPECT_TRUE(widget->findChildren<QMediaPlayer *>().isEmpty())
        << "no media framework for a user who does not listen";

    QAction *entry = nullptr;
    for (QAction *action : softMenuEntries(panel))
        if (action->text() == QStringLiteral("Listen on this phone"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(waitUntil([] { return playing() == 1; }, followMs));
    // The menu's choice is stored as well, so it outlasts the window.
    EXPECT_TRUE(QSettings().value("Stream/listen").toBool());

    entry->trigger();
    EXPECT_TRUE(waitUntil([] { return playing() == 0; }, followMs));
    EXPECT_FALSE(QSettings().value("Stream/listen").toBool());
}

} // namespace
