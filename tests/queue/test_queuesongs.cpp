// The songs of a queue answer, read from its items as the windowed reads do and from the
// protocol client's song records as the whole read does: the same entries either way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "controller/queue/queuerows.h"
#include "controller/queue/queuesongparser.h"
#include "protocol/mpd.h"
#include "tests/support/answerlines.h"
#include "tests/support/fakeserver.h"

namespace
{

// The songs the parser makes of an answer's lines.
std::vector<QueueSong> parsed(const std::string &answer)
{
    std::vector<QueueSong> songs;
    QueueSongParser parser([&](const QueueSong &song) { songs.push_back(song); });
    size_t start = 0;
    while (start < answer.size()) {
        size_t end = answer.find('\n', start);
        std::string line = answer.substr(start, end - start);
        start = end + 1;
        std::string key;
        MpdItem item = answerItem(line, key);
        if (item.kind == MpdItemEnd)
            break;
        parser.take(item);
    }
    parser.finish();
    return songs;
}

// The songs the protocol client reads from the same answer, on a socket.
std::vector<QueueSong> read(const std::string &answer)
{
    FakeServer server;
    server.greet().answer("playlistinfo \"-1\"\n", answer).hold();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    std::vector<QueueSong> songs;
    mpdSendPlaylistInfo(conn, -1);
    while (MpdEntity *entity = mpdNextEntity(conn)) {
        if (entity->kind == MpdEntitySong)
            songs.push_back(QueueSong::fromSong(entity->song));
        mpdReleaseEntity(entity);
    }
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    mpdClose(conn);
    return songs;
}

struct AnswerCase {
    const char *name;
    std::string answer;
};

TEST(QueueSongs, TheWindowsAndTheWholeReadMakeTheSameEntries)
{
    const std::vector<AnswerCase> cases = {
        {"plain", "file: a.flac\nTitle: Intro\nArtist: Ana\nTime: 201\nPos: 0\nId: 7\nOK\n"},
        {"no title", "file: music/Some  Dir/x.ogg\nPos: 0\nId: 1\nOK\n"},
        {"empty title", "file: b.flac\nTitle: \nArtist: \nPos: 0\nId: 2\nOK\n"},
        {"white space", "file: c.flac\nTitle:   Two   spaces \t here  \nPos: 0\nId: 3\nOK\n"},
        {"first value wins",
         "file: d.flac\nTitle: One\nTitle: Two\nArtist: A\nArtist: B\nPos: 0\nId: 4\nOK\n"},
        {"UTF-8", "file: e.flac\nTitle: Crème brûlée\nArtist: Ölund\nPos: 0\nId: 5\nOK\n"},
        {"invalid UTF-8", "file: f.flac\nTitle: bad \xff\xfe bytes\nPos: 0\nId: 6\nOK\n"},
        {"several songs and a stream",
         "file: g.flac\nTitle: G\nTime: 60\nPos: 0\nId: 8\nfile: http://radio/x\nName: "
         "Radio\nPos: 1\nId: 9\nfile: h.flac\nTitle: H\nPos: 2\nId: 10\nOK\n"},
        {"keys of other records", "file: i.flac\nLast-Modified: 2009-01-01T00:00:00Z\nFormat: "
                                  "44100:16:2\nTitle: I\nPrio: 3\nPos: 0\nId: 11\nOK\n"},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QueueSong> windows = parsed(c.answer);
        const std::vector<QueueSong> whole = read(c.answer);
        ASSERT_EQ(windows.size(), whole.size());
        for (size_t i = 0; i < whole.size(); i++) {
            EXPECT_EQ(windows[i].text, whole[i].text);
            EXPECT_EQ(windows[i].artist, whole[i].artist);
            EXPECT_EQ(windows[i].pos, whole[i].pos);
            EXPECT_EQ(windows[i].id, whole[i].id);
            EXPECT_EQ(windows[i].seconds, whole[i].seconds);
        }
    }
    // And the entries themselves, as the playlist shows them.
    EXPECT_EQ(parsed(cases[3].answer)[0].text.toStdString(), "Two spaces here");
    EXPECT_EQ(parsed(cases[1].answer)[0].text.toStdString(), "music/Some Dir/x.ogg");
    EXPECT_EQ(parsed(cases[2].answer)[0].text.toStdString(), "b.flac");
}

TEST(QueueSongs, ThePlacesAndIdsOfAChangesAnswer)
{
    std::vector<std::pair<int, int>> pairs;
    PositionIdParser parser([&](int pos, int id) { pairs.emplace_back(pos, id); });
    std::string answer = "cpos: 0\nId: 12\ncpos: 1\nId: 3\ncpos: 2\ncpos: 3\nId: 9\nOK\n";
    size_t start = 0;
    while (start < answer.size()) {
        size_t end = answer.find('\n', start);
        std::string line = answer.substr(start, end - start);
        start = end + 1;
        std::string key;
        parser.take(answerItem(line, key));
    }
    parser.finish();
    // A place without an id is skipped.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 12}, {1, 3}, {3, 9}}));
}

QueueSong song(int id, const char *text, int seconds)
{
    QueueSong entry;
    entry.id = id;
    entry.text = text;
    entry.seconds = seconds;
    return entry;
}

TEST(QueueSongs, AWholeReadIsKnownByIdAsTheRowsAreEditedLater)
{
    QueueRows rows;
    rows.append(song(7, "A", 60));
    rows.append(song(3, "B", 30));
    rows.append(song(9, "C", -1));
    // An id twice in one answer: the later row holds the song, the earlier one is not known.
    rows.append(song(3, "B again", 45));
    EXPECT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.rowOf(7), 0);
    EXPECT_EQ(rows.rowOf(3), 3);
    EXPECT_EQ(rows.idAt(1), -1);
    EXPECT_FALSE(rows.isLoaded(1));
    EXPECT_EQ(rows.loadedCount(), 3);
    EXPECT_EQ(rows.totalSeconds(), 105);
    ASSERT_NE(rows.songById(3), nullptr);
    EXPECT_EQ(rows.songById(3)->text.toStdString(), "B again");

    // A song that moves keeps what is known of it, by id.
    EXPECT_TRUE(rows.setId(1, 7));
    EXPECT_EQ(rows.rowOf(7), 1);
    EXPECT_FALSE(rows.isLoaded(0));
    ASSERT_NE(rows.songAt(1), nullptr);
    EXPECT_EQ(rows.songAt(1)->text.toStdString(), "A");
    EXPECT_EQ(rows.loadedCount(), 3);
    EXPECT_EQ(rows.totalSeconds(), 105);
    // A row past the end goes, and its song stays known for when it comes back.
    rows.resize(3);
    EXPECT_EQ(rows.rowOf(3), -1);
    EXPECT_EQ(rows.totalSeconds(), 60);
    EXPECT_TRUE(rows.setId(0, 3));
    EXPECT_EQ(rows.songAt(0)->text.toStdString(), "B again");
    EXPECT_EQ(rows.totalSeconds(), 105);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
