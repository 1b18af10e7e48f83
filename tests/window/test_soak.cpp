// A long session against the fake server: ten thousand status ticks with no leak and flat
// memory, and a server restart in the middle of a session followed by a manual reconnect.
#include "tests/app/mainwidget_fixture.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes; gcc ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace
{

using Lines = std::vector<std::string>;

// Bytes of heap in use now, as the allocator counts them. Freed blocks do not count (nor,
// under the address sanitizer, its quarantine), so memory that is allocated and released
// again every tick stays flat, while anything kept per tick adds up.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The server runs through a cycle of this many ticks, so that two ticks a whole number of
// cycles apart find the window in the same state.
const int cycle = 200;

std::vector<SongTags> playlistFor(int version)
{
    std::vector<SongTags> songs;
    int count = version == 7 ? 40 : 41;
    for (int i = 0; i < count; i++) {
        std::string n = std::to_string(i);
        songs.push_back({"music/" + n + ".flac", "Song " + n, "Artist " + n, "Album"});
    }
    // Tags from a careless tagger: invalid UTF-8, and a song known only by its path.
    songs[3] = {"music/3.mp3", "Bad \xff\xfe bytes", "\xc3", "Alb\xed\xa0\x80um"};
    songs[4] = {"music/untitled.ogg", "", "", ""};
    return songs;
}

class SoakTest : public MainWidgetTest
{
protected:
    // Plays for half the cycle, pauses, then stops; the song moves on every tick and the
    // playlist version changes twice per cycle, so the view is rebuilt as well.
    void serveTick(int tick)
    {
        int phase = tick % cycle;
        const char *state = phase < 100 ? "play" : phase < 160 ? "pause" : "stop";
        int version = phase < 100 ? 7 : 8;
        std::vector<SongTags> songs = playlistFor(version);
        int song = phase % (int)songs.size();
        server.setAnswer("status", statusAnswer(state, song, phase, 300, version));
        server.setAnswer("currentsong", currentSongAnswer(songs[(size_t)song], song));
        server.setAnswer("playlistinfo \"-1\"", playlistAnswer(songs));
    }

    // One tick as the event loop runs it: the slot, then whatever events it left.
    void tick(int n)
    {
        serveTick(n);
        widget->updateStatus();
        settle();
        // The server keeps every byte it receives; forgetting them keeps its own memory
        // out of the measurement.
        server.clearReceived();
    }
};

TEST_F(SoakTest, TenThousandTicksKeepMemoryFlat)
{
    serveTick(0);
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());

    // The first thousand ticks warm every cache up; from then on nothing may grow.
    size_t afterWarmUp = 0;
    for (int n = 1; n <= 10000; n++) {
        tick(n);
        if (n == 1000)
            afterWarmUp = heapInUse();
        if (!isConnected())
            FAIL() << "disconnected at tick " << n;
    }
    size_t atEnd = heapInUse();

    // A leak of even one small record per tick would be 9,000 records here.
    long long growth = (long long)atEnd - (long long)afterWarmUp;
    EXPECT_LT(growth, 64 * 1024) << "heap grew from " << afterWarmUp << " to " << atEnd;

    // The window still follows the server: tick 10000 is the start of a cycle.
    EXPECT_EQ(panel->infoLabel->text().toStdString(),
              "<big>Song 0</big><br />Artist 0 - \"Album\"");
    EXPECT_EQ(panel->playlistView->count(), 40);
    EXPECT_EQ(markedRows(), (std::vector<int>{0}));
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

TEST_F(SoakTest, ServerRestartIsReportedAndAManualReconnectSucceeds)
{
    serveTick(0);
    server.greet().serveTable().nextConnection().greet().serveTable();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_TRUE(isConnected());
    for (int n = 1; n <= 300; n++)
        tick(n);
    ASSERT_TRUE(isConnected());

    // The server goes away while the window waits for its status.
    server.setAnswer("status", FakeServer::closeReply);
    output.start();
    widget->updateStatus();
    settle();
    Lines lines = output.stopLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "MPD connection error");
    EXPECT_EQ(lines[1].rfind(" [error=17, errorCode=", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], " Reason: \"connection closed\"");
    EXPECT_EQ(lines[3], "Disconnect()");
    EXPECT_EQ(lines[4], "Connected==0");
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(panel->playlistView->count(), 0);

    // Nothing reconnects by itself: the next tick only ends the polling.
    output.start();
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(server.connections(), 1);

    // The restarted server takes the manual reconnect, and polling goes on.
    serveTick(301);
    output.start();
    widget->doConnect();
    settle();
    EXPECT_EQ(output.stopLines(), (Lines{"Trying to connect...", "Connect()", "Connected==1"}));
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(panel->infoLabel->text().toStdString(),
              "<big>Song 19</big><br />Artist 19 - \"Album\"");
    // The view was emptied at the disconnect; the first tick after the connect rebuilds it.
    tick(302);
    EXPECT_EQ(panel->playlistView->count(), 41);
    EXPECT_EQ(markedRows(), (std::vector<int>{20}));
    for (int n = 303; n <= 400; n++)
        tick(n);
    EXPECT_TRUE(isConnected());
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
}

} // namespace
