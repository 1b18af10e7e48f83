// The library's flows against a fake server: search and its adds, stored playlists, and
// adding whole artists and albums, each with the server's refusals.
#include "tests/app/libraryserver.h"

#include <QSignalSpy>
#include <QStringList>
#include <cstdio>
#include <functional>

#include "controller/library/addinlists.h"
#include "controller/library/collectionaddall.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "platform/qtopiaapplication.h"
#include "tests/support/printedby.h"

namespace
{

using Lines = std::vector<std::string>;

// The tests count on these rows and their order: "moon" matches two songs, "red" one and "blue"
// three (two by title, Moonlight through its album). The last song has no title and no album, so a
// search can reach it by path and its empty tags can be checked. A new song containing one of
// those words changes the expected counts.
std::vector<LibrarySong> sampleSongs()
{
    return {
        {"x/blue/1.ogg", "Blue Moon", "Artist X", "Blue"},
        {"x/blue/2.ogg", "Moonlight", "Artist X", "Blue"},
        {"x/red/1.ogg", "Red Sky", "Artist X", "Red"},
        {"y/1.ogg", "Blue Train", "Artist Y", "Trains"},
        {"z/untitled.ogg", "", "Artist Z", ""},
    };
}

// Keeps the order of the songs, so the result can be compared directly with the server's queue.
std::vector<std::string> files(const std::vector<LibrarySong> &songs)
{
    std::vector<std::string> list;
    for (const LibrarySong &song : songs)
        list.push_back(song.file);
    return list;
}

// Fixture for the search flow: a queue of three songs at positions 0 to 2, with one flow on the
// main connection. Queue and ids are parallel lists and must keep the same length.
class SearchFlowTest : public LibraryServerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the model and the requester used below belong to
        // the base fixture.
        LibraryServerTest::SetUp();
        model.set([](LibraryModel &m) {
            m.songs = sampleSongs();
            m.queue = {"q/0.ogg", "q/1.ogg", "q/2.ogg"};
            m.queueIds = {101, 102, 103};
            // The next song added with an id gets 200 and the one after it 201; the expected
            // playid and moveid lines below depend on this number.
            m.nextId = 200;
        });
        flow = new SearchFlow(requester);
    }
    void TearDown() override
    {
        // The flow goes before the base fixture is torn down, since it was given the base's
        // requester.
        delete flow;
        LibraryServerTest::TearDown();
    }

    // Searches and answers; the results are then the flow's.
    void searchFor(const QString &text)
    {
        flow->search(text);
        settle();
    }

    // Gives the row of a path in the shown results, or -1. The flow ignores row -1, so a path that
    // was not found shows up as a missing line on the wire and not as an access outside the list.
    int rowOf(const char *file) const
    {
        for (int row = 0; row < flow->results().size(); row++)
            if (flow->results().at(row).file == file)
                return row;
        return -1;
    }

    SearchFlow *flow = nullptr;
};

TEST_F(SearchFlowTest, SearchSendsTheOldFormAndATapAddsThatSong)
{
    searchFor(QStringLiteral("  moon "));
    // wire() hands over the lines received since its last call, so each expectation covers just
    // the step before it. A bare wire() call elsewhere throws away lines that the next check
    // should not see.
    EXPECT_EQ(wire(), Lines({"search any \"moon\""}));
    // The size checks are asserts because the code below takes row 1 from the list.
    ASSERT_EQ(flow->resultCount(), 2);
    ASSERT_EQ(flow->results().size(), 2);
    const FoundSong &second = flow->results().at(1);
    EXPECT_EQ(second.file, "x/blue/2.ogg");
    EXPECT_EQ(second.title, QStringLiteral("Moonlight"));
    EXPECT_EQ(second.artist, QStringLiteral("Artist X"));
    EXPECT_EQ(second.album, QStringLiteral("Blue"));

    QSignalSpy added(flow, &SearchFlow::songAdded);
    // Rows count from 0, so this is Moonlight, the second match. The command carries its path,
    // while the signal carries its title for the message.
    flow->add(1);
    settle();
    EXPECT_EQ(wire(), Lines({"add \"x/blue/2.ogg\""}));
    EXPECT_EQ(model.read(model.queue).back(), "x/blue/2.ogg");
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("Moonlight"));
}

TEST_F(SearchFlowTest, WordsAreSentAsTypedTrimmedAndEscaped)
{
    // Blanks, tabs and newlines are cut at both ends but kept inside, and text outside ASCII goes
    // out unchanged as UTF-8. Quotes and backslashes each get a backslash in front: say "hi" \o/
    // becomes say \"hi\" \\o/ within the outer quotes, so a typed quote cannot end the argument
    // early.
    const struct {
        const char *typed;
        std::string line;
    } cases[] = {
        {"Ölmüş Café 東京", "search any \"Ölmüş Café 東京\""},
        {"\t say \"hi\" \\o/ \n", "search any \"say \\\"hi\\\" \\\\o/\""},
        {"two  blanks", "search any \"two  blanks\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        searchFor(QString::fromUtf8(c.typed));
        EXPECT_EQ(wire(), Lines({c.line}));
    }
}

TEST_F(SearchFlowTest, AnEmptySearchSendsNothing)
{
    // All three inputs are empty once trimmed, so there is no word to ask the server for.
    for (const char *typed : {"", "   ", "\t\n"}) {
        flow->search(QString::fromUtf8(typed));
        settle();
    }
    settle();
    EXPECT_TRUE(wire().empty());
    // Not even the side connection was opened for it.
    EXPECT_EQ(server->connections(), 1);
}

TEST_F(SearchFlowTest, ARefusedSearchSaysWhyAndKeepsTheConnection)
{
    // A refusal pairs an error number with the server's text, under the name of the command that
    // it answers. It stays in force until the model is changed again.
    model.set([](LibraryModel &m) { m.refusals["search"] = {2, "incorrect arguments"}; });
    QSignalSpy notices(flow, &SearchFlow::notice);
    QSignalSpy failed(flow, &SearchFlow::searchFailed);
    searchFor(QStringLiteral("moon"));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("incorrect arguments")))
        << notices.at(0).at(0).toString().toStdString();
    // A refused search reports twice: the notice carries the server's reason, and searchFailed
    // ends the search. Search stays available, because the server knows the command and objected
    // to this request.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(flow->isAvailable());

    // The connection goes on: the next search is answered.
    model.set([](LibraryModel &m) { m.refusals.clear(); });
    wire();
    searchFor(QStringLiteral("moon"));
    EXPECT_EQ(wire(), Lines({"search any \"moon\""}));
    EXPECT_EQ(flow->resultCount(), 2);
    EXPECT_TRUE(requester->isReady());
}

TEST_F(SearchFlowTest, AServerWithoutSearchTurnsSearchOffForTheConnection)
{
    // An unknown command is a different case from a refused argument: asking again on this
    // connection cannot succeed, so the flow switches search off.
    model.set([](LibraryModel &m) { m.refusals["search"] = {5, "unknown command \"search\""}; });
    QSignalSpy availability(flow, &SearchFlow::availabilityChanged);
    QSignalSpy notices(flow, &SearchFlow::notice);
    searchFor(QStringLiteral("moon"));
    EXPECT_FALSE(flow->isAvailable());
    ASSERT_EQ(availability.count(), 1);
    EXPECT_FALSE(availability.at(0).at(0).toBool());
    wire();

    // Asked again, it says so without asking the server.
    searchFor(QStringLiteral("moon"));
    EXPECT_TRUE(wire().empty());
    // One notice came from the server's refusal and the second from the flow itself, which sent
    // nothing.
    EXPECT_EQ(notices.count(), 2);

    // A new connection tries again.
    reconnectSession();
    // The flow is told of the new connection by this call, and it then forgets that search was
    // missing. The refusal is still in the model, so the search below is refused again; what
    // counts is that it is sent.
    flow->connectionChanged();
    EXPECT_TRUE(flow->isAvailable());
    searchFor(QStringLiteral("moon"));
    EXPECT_EQ(wire(), Lines({"search any \"moon\""}));
}

TEST_F(SearchFlowTest, ASearchWithoutAConnectionEndsWithAWordForTheDialog)
{
    QSignalSpy failed(flow, &SearchFlow::searchFailed);
    QSignalSpy notices(flow, &SearchFlow::notice);
    disconnectSession();
    flow->search(QStringLiteral("moon"));
    // This second search comes before settle(), and the two together end in a single failure.
    flow->search(QStringLiteral("moonlight"));
    settle();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("No connection to the server"));
    // The session tells why the link is down; the flow adds no notice of its own.
    EXPECT_EQ(notices.count(), 0);
    // A search left open here would make the flow hold back later ones, as it does for words typed
    // while an answer is pending.
    EXPECT_FALSE(flow->isSearching());
    EXPECT_TRUE(wire().empty());

    connectSession();
    flow->connectionChanged();
    searchFor(QStringLiteral("moon"));
    EXPECT_EQ(flow->resultCount(), 2);
}

TEST_F(SearchFlowTest, TypingOnDuringASearchAsksOnceMoreForTheLastWords)
{
    // The first search goes out at once. "bl" and "blue" arrive while it is pending, and the later
    // replaces the earlier, so "bl" is not sent. The three results are those for "blue".
    flow->search(QStringLiteral("b"));
    flow->search(QStringLiteral("bl"));
    flow->search(QStringLiteral("blue"));
    settle();
    EXPECT_EQ(wire(), Lines({"search any \"b\"", "search any \"blue\""}));
    EXPECT_EQ(flow->resultCount(), 3);
    EXPECT_FALSE(flow->isSearching());
}

TEST_F(SearchFlowTest, AddAllAddsEveryResultInOneCommandList)
{
    searchFor(QStringLiteral("blue"));
    wire();
    QSignalSpy allAdded(flow, &SearchFlow::allAdded);
    flow->addAll();
    settle();
    // The adds follow the order of the results. As one command list they cost one exchange with
    // the server, and one answer ends them all.
    EXPECT_EQ(wire(), Lines({"command_list_begin", "add \"x/blue/1.ogg\"", "add \"x/blue/2.ogg\"",
                             "add \"y/1.ogg\"", "command_list_end"}));
    const std::vector<std::string> queue = model.read(model.queue);
    // The queue began with three songs, so the last three entries are the added ones.
    EXPECT_EQ(std::vector<std::string>(queue.end() - 3, queue.end()),
              std::vector<std::string>({"x/blue/1.ogg", "x/blue/2.ogg", "y/1.ogg"}));
    EXPECT_EQ(allAdded.count(), 1);
}

TEST_F(SearchFlowTest, BeyondFiveHundredOnlyTheFirstAreShownButAddAllAddsEvery)
{
    // Long paths: 700 of them do not fit one command list of the size a server takes.
    std::vector<LibrarySong> many;
    // Each add line is about 1,219 bytes with its newline, so 700 of them come to roughly 853,000
    // bytes. That is what forces more than one command list; shorter paths could fit into one and
    // would leave the splitting untested.
    const std::string padding(1200, 'p');
    for (int i = 0; i < 700; i++)
        many.push_back({"many/" + padding + std::to_string(i) + ".ogg", "Song " + std::to_string(i),
                        "Many", "Lots"});
    // The queue is emptied so that at the end it can be compared as a whole with the list of
    // songs.
    model.set([&](LibraryModel &m) {
        m.songs = many;
        m.queue.clear();
        m.queueIds.clear();
    });
    searchFor(QStringLiteral("many"));
    EXPECT_EQ(flow->resultCount(), 700);
    EXPECT_EQ(flow->results().size(), SearchFlow::shownLimit);
    // Songs are numbered from 0, so Song 499 is the five hundredth. The count above still gives
    // all 700 matches.
    EXPECT_EQ(flow->results().last().title, QStringLiteral("Song 499"));
    wire();

    flow->addAll();
    settle();
    const Lines lines = wire();
    const long lists = std::count(lines.begin(), lines.end(), "command_list_begin");
    EXPECT_GT(lists, 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "command_list_end"), lists);
    size_t longest = 0, length = 0;
    for (const std::string &line : lines) {
        // The opening line sets the length back to 0 and is not counted itself; each later line
        // counts with its newline. Two adds of 10 and 20 characters give 11, then 32, and the
        // closing line of 16 characters makes 49. The largest value reached is the size of the
        // longest list.
        length = line == "command_list_begin" ? 0 : length + line.size() + 1;
        longest = std::max(longest, length);
    }
    EXPECT_LE(longest, (size_t)addListByteLimit);
    // Splitting into several lists must neither drop, repeat nor reorder a song.
    EXPECT_EQ(model.read(model.queue), files(many));
}

TEST_F(SearchFlowTest, PlayNowAddsWithAnIdAndPlaysThatId)
{
    searchFor(QStringLiteral("red"));
    wire();
    QSignalSpy added(flow, &SearchFlow::songAdded);
    QSignalSpy playing(flow, &SearchFlow::songPlaying);
    flow->playNow(0);
    settle();
    // The server answers addid with the new song's id, here 200, and the flow plays that id. A
    // position could have shifted if another client changed the queue between the two commands.
    EXPECT_EQ(wire(), Lines({"addid \"x/red/1.ogg\"", "playid \"200\""}));
    // The queue held positions 0 to 2, so the added song is at 3.
    EXPECT_EQ(model.read(model.current), 3);
    // Its message says that the song plays, not only that it was added.
    EXPECT_EQ(added.count(), 0);
    ASSERT_EQ(playing.count(), 1);
    EXPECT_FALSE(playing.at(0).at(0).toString().isEmpty());
}

TEST_F(SearchFlowTest, PlayNextPutsSongsAfterTheCurrentOneInTheOrderChosen)
{
    searchFor(QStringLiteral("blue"));
    wire();
    // The flow takes the current song's position from this call; in these tests nothing else tells
    // it.
    flow->setCurrentPosition(1);
    flow->playNext(rowOf("y/1.ogg"));
    // Both calls are made before settle(), so the flow has to count the first song without waiting
    // for its answer. With position 1 current the first goes to 2 and the second to 3. Using 2 for
    // both would play them in reverse order.
    flow->playNext(rowOf("x/blue/1.ogg"));
    settle();
    EXPECT_EQ(wire(), Lines({"addid \"y/1.ogg\" \"2\"", "addid \"x/blue/1.ogg\" \"3\""}));
    EXPECT_EQ(model.read(model.queue), std::vector<std::string>({"q/0.ogg", "q/1.ogg", "y/1.ogg",
                                                                 "x/blue/1.ogg", "q/2.ogg"}));

    // Once another song is current, the next one goes right after it.
    flow->setCurrentPosition(2);
    flow->playNext(rowOf("x/blue/2.ogg"));
    settle();
    EXPECT_EQ(wire(), Lines({"addid \"x/blue/2.ogg\" \"3\""}));

    // With no current song, the end of the queue is next.
    flow->setCurrentPosition(-1);
    flow->playNext(rowOf("x/blue/2.ogg"));
    settle();
    // Without a position the server appends the song.
    EXPECT_EQ(wire(), Lines({"addid \"x/blue/2.ogg\""}));
}

TEST_F(SearchFlowTest, PlayNextOnAServerWithoutAddIdPositionsAddsThenMoves)
{
    // From here the fake server refuses an addid that carries a position.
    model.set([](LibraryModel &m) { m.addIdWithoutPosition = true; });
    searchFor(QStringLiteral("blue"));
    wire();
    QSignalSpy notices(flow, &SearchFlow::notice);
    flow->setCurrentPosition(0);
    flow->playNext(rowOf("y/1.ogg"));
    settle();
    // The first line is refused and uses up no id. The flow then appends the song without a
    // position, gets id 200 and moves it to place 1, right after current song 0. The refusal is
    // part of finding out what the server can do, so it brings no notice.
    EXPECT_EQ(wire(),
              Lines({"addid \"y/1.ogg\" \"1\"", "addid \"y/1.ogg\"", "moveid \"200\" \"1\""}));
    EXPECT_EQ(model.read(model.queue),
              std::vector<std::string>({"q/0.ogg", "y/1.ogg", "q/1.ogg", "q/2.ogg"}));
    EXPECT_EQ(notices.count(), 0);

    // The connection's server is known now: no position is offered again.
    flow->playNext(rowOf("x/blue/1.ogg"));
    settle();
    // Song 0 is still current and one song already waits behind it, so this one moves to place 2.
    // Its id is 201, the next one given out.
    EXPECT_EQ(wire(), Lines({"addid \"x/blue/1.ogg\"", "moveid \"201\" \"2\""}));
}

TEST_F(SearchFlowTest, ARefusedAddSaysWhyAndKeepsTheConnection)
{
    searchFor(QStringLiteral("blue"));
    // The song is removed after the search, so row 0 of the results names a file that the server
    // no longer has.
    model.set([](LibraryModel &m) { m.songs.erase(m.songs.begin()); });
    wire();
    QSignalSpy notices(flow, &SearchFlow::notice);
    QSignalSpy added(flow, &SearchFlow::songAdded);
    flow->add(0);
    // The second add is asked for before the first is answered. Each goes out as a command of its
    // own, so the refusal of the first does not stop it.
    flow->add(1);
    settle();
    EXPECT_EQ(wire(), Lines({"add \"x/blue/1.ogg\"", "add \"x/blue/2.ogg\""}));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("No such song")));
    // The notice names the song as well as the reason, so the user can tell which of several adds
    // failed.
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("Blue Moon")));
    EXPECT_EQ(added.count(), 1);
}

TEST_F(SearchFlowTest, ATitlelessSongShowsItsPath)
{
    searchFor(QStringLiteral("untitled"));
    ASSERT_EQ(flow->results().size(), 1);
    QSignalSpy added(flow, &SearchFlow::songAdded);
    flow->add(0);
    settle();
    ASSERT_EQ(added.count(), 1);
    // With an empty title the message would name nothing, so the path stands in for it.
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("z/untitled.ogg"));
}

TEST_F(SearchFlowTest, NothingIsPrintedOnStandardOutput)
{
    const std::string printed = printedBy([&] {
        searchFor(QStringLiteral("blue"));
        flow->add(0);
        flow->playNow(1);
        flow->setCurrentPosition(0);
        flow->playNext(2);
        flow->addAll();
        settle();
    });
    EXPECT_EQ(printed, "");
    // The ten lines are one search, one add, addid and playid for playing now, one addid for
    // playing next, and five for Add all: three adds between the begin and end lines. The count
    // shows that the silence above was not due to idle flows.
    EXPECT_EQ(wire().size(), 10u);
}

TEST_F(SearchFlowTest, RowsOutsideTheResultsDoNothing)
{
    searchFor(QStringLiteral("blue"));
    wire();
    // Three results give rows 0 to 2, so 3 is the first row past the end, and -1 is what rowOf()
    // returns for an unknown path.
    for (int row : {-1, 3, 1000}) {
        flow->add(row);
        flow->playNow(row);
        flow->playNext(row);
    }
    settle();
    EXPECT_TRUE(wire().empty());
    // Nothing found: Add all has nothing to send.
    searchFor(QStringLiteral("nothing like it"));
    wire();
    flow->addAll();
    settle();
    EXPECT_TRUE(wire().empty());
}

// A side connection that is not ready: what would go there goes to the main one.
class UnreadyRequester : public Requester
{
public:
    // Fails the test if it is reached and calls none of the handlers. The flow has to look at
    // isReady() before it chooses a connection.
    void request(Sender, ItemHandler, DoneHandler, bool) override
    {
        ADD_FAILURE() << "a request went to a side connection that is not ready";
    }
    void command(const QByteArray &, ItemHandler, DoneHandler, bool) override
    {
        ADD_FAILURE() << "a command went to a side connection that is not ready";
    }
    bool isReady() const override { return false; }
    void serverVersion(int version[3]) const override { version[0] = version[1] = version[2] = 0; }
};

TEST_F(SearchFlowTest, SearchesGoToTheSideConnectionAndAddsToTheMainOne)
{
    // Given two connections, the flow reads over the second and changes the queue over the first.
    // It is local, so it is gone before the fixture takes the connections down.
    SearchFlow twoWay(requester, side);
    twoWay.search(QStringLiteral("red"));
    settle();
    ASSERT_EQ(twoWay.resultCount(), 1);
    twoWay.add(0);
    settle();
    EXPECT_EQ(sideWire(), Lines({"search any \"red\""}));
    EXPECT_EQ(wire(), Lines({"add \"x/red/1.ogg\""}));
    // The main connection and the side one; the search was what needed the second.
    EXPECT_EQ(server->connections(), 2);

    // Without a ready side connection the main one reads too.
    UnreadyRequester unready;
    // The unready requester is declared before this flow, so it is destroyed after it and the
    // flow's pointer stays valid.
    SearchFlow mainOnly(requester, &unready);
    mainOnly.search(QStringLiteral("moon"));
    settle();
    EXPECT_EQ(wire(), Lines({"search any \"moon\""}));
    EXPECT_EQ(mainOnly.resultCount(), 2);
}

TEST_F(SearchFlowTest, TheSideConnectionSaysNothingOnStandardOutput)
{
    SearchFlow twoWay(requester, side);
    const std::string printed = printedBy([&] {
        twoWay.search(QStringLiteral("blue"));
        settle();
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(sideWire(), Lines({"search any \"blue\""}));
    EXPECT_EQ(twoWay.resultCount(), 3);
}

// Fixture for stored playlists: two songs in the queue and four playlists, one of them empty. The
// names mix capitals and numbers so that the sort order can be told from plain byte order, which
// would give Mix 10, Mix 2, ambient, road trip.
class PlaylistsFlowTest : public LibraryServerTest
{
protected:
    void SetUp() override
    {
        LibraryServerTest::SetUp();
        model.set([](LibraryModel &m) {
            m.songs = sampleSongs();
            m.queue = {"q/0.ogg", "q/1.ogg"};
            m.queueIds = {1, 2};
            m.nextId = 10;
            m.playlists["road trip"] = {"x/blue/1.ogg", "y/1.ogg"};
            m.playlists["Mix 10"] = {"x/red/1.ogg"};
            m.playlists["Mix 2"] = {};
            m.playlists["ambient"] = {"x/blue/2.ogg", "x/blue/1.ogg", "y/1.ogg"};
        });
        flow = new PlaylistsFlow(requester);
    }
    void TearDown() override
    {
        // As in the search fixture, the flow goes before the requester it was given.
        delete flow;
        LibraryServerTest::TearDown();
    }

    QStringList names() const
    {
        QStringList list;
        for (const StoredPlaylist &playlist : flow->playlists())
            list.append(playlist.name);
        return list;
    }
    // Runs in the same order as names(), so entries at the same index belong together. A count of
    // -1 means the songs were not counted, while 0 is an empty playlist.
    QList<int> counts() const
    {
        QList<int> list;
        for (const StoredPlaylist &playlist : flow->playlists())
            list.append(playlist.songs);
        return list;
    }

    PlaylistsFlow *flow = nullptr;
};

TEST_F(PlaylistsFlowTest, TheListIsSortedByNameWithEachOnesSongCount)
{
    QSignalSpy changed(flow, &PlaylistsFlow::playlistsChanged);
    flow->refresh();
    settle();
    // Case is ignored and numbers compare by value, so Mix 2 comes before Mix 10.
    EXPECT_EQ(names(), QStringList({"ambient", "Mix 2", "Mix 10", "road trip"}));
    EXPECT_EQ(counts(), QList<int>({3, 0, 1, 2}));
    const Lines lines = wire();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "listplaylists");
    // The answer to listplaylists has no song counts, so each playlist is read with a request of
    // its own, in the sorted order.
    EXPECT_EQ(Lines(lines.begin() + 1, lines.end()),
              Lines({"listplaylist \"ambient\"", "listplaylist \"Mix 2\"",
                     "listplaylist \"Mix 10\"", "listplaylist \"road trip\""}));
    // Once with the names, once more with the counts.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PlaylistsFlowTest, AboveFiftyPlaylistsTheSongsAreNotCounted)
{
    model.set([](LibraryModel &m) {
        // With the four from the fixture this makes 55 playlists, above the limit. Counting them
        // would cost 55 more requests.
        for (int i = 0; i < 51; i++)
            m.playlists["list " + std::to_string(i)] = {"y/1.ogg"};
    });
    flow->refresh();
    settle();
    EXPECT_EQ(flow->playlists().size(), 55);
    EXPECT_EQ(wire(), Lines({"listplaylists"}));
    for (int songs : counts())
        EXPECT_EQ(songs, -1);

    // Exactly fifty are counted.
    model.set([](LibraryModel &m) {
        while (m.playlists.size() > 50)
            m.playlists.erase(m.playlists.begin());
    });
    flow->refresh();
    settle();
    // One line for the list and fifty for the counts: the limit itself still belongs to the
    // counted side.
    EXPECT_EQ(wire().size(), 51u);
    EXPECT_EQ(model.read(model.listPlaylistRequests), 50);
}

TEST_F(PlaylistsFlowTest, LoadAppendsAndReplaceRemovesTheEarlierSongsAfterTheLoad)
{
    QSignalSpy succeeded(flow, &PlaylistsFlow::succeeded);
    flow->load(QStringLiteral("road trip"));
    settle();
    EXPECT_EQ(wire(), Lines({"load \"road trip\""}));
    EXPECT_EQ(model.read(model.queue),
              std::vector<std::string>({"q/0.ogg", "q/1.ogg", "x/blue/1.ogg", "y/1.ogg"}));

    flow->replaceQueue(QStringLiteral("ambient"));
    settle();
    // A stopped server plays the new queue from its first song too.
    EXPECT_EQ(wire(), Lines({"status", "command_list_begin", "load \"ambient\"", "delete \"0:4\"",
                             "play \"0\"", "command_list_end"}));
    EXPECT_EQ(model.read(model.queue),
              std::vector<std::string>({"x/blue/2.ogg", "x/blue/1.ogg", "y/1.ogg"}));
    EXPECT_EQ(model.read(model.current), 0);
    EXPECT_EQ(succeeded.count(), 2);
}

// A playlist that another client deleted, or one the server refuses to load: the queue is
// what it was, and the notice says why.
TEST_F(PlaylistsFlowTest, AReplaceWhoseLoadFailsKeepsTheQueue)
{
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        model.set([playing](LibraryModel &m) {
            m.playing = playing;
            m.current = 1;
        });
        // Read afresh for each round, and the spies below are made inside the loop too, so their
        // counts start at 0.
        const std::vector<std::string> before = model.read(model.queue);
        QSignalSpy notices(flow, &PlaylistsFlow::notice);
        QSignalSpy succeeded(flow, &PlaylistsFlow::succeeded);
        flow->replaceQueue(QStringLiteral("gone meanwhile"));
        settle();
        // The failed load ends the command list, so neither the delete nor the play is carried
        // out.
        EXPECT_EQ(model.read(model.queue), before);
        EXPECT_EQ(model.read(model.current), 1);
        EXPECT_EQ(succeeded.count(), 0);
        ASSERT_EQ(notices.count(), 1);
        const QString text = notices.at(0).at(0).toString();
        EXPECT_TRUE(text.contains(QStringLiteral("No such playlist"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("gone meanwhile"))) << text.toStdString();
        wire();
    }
}

// A playing server goes on with the first new song; an empty queue has nothing to remove, and
// an empty playlist leaves an empty queue without a complaint about the play.
TEST_F(PlaylistsFlowTest, AReplaceWhilePlayingPlaysTheFirstNewSong)
{
    model.set([](LibraryModel &m) {
        m.playing = true;
        m.current = 1;
    });
    QSignalSpy notices(flow, &PlaylistsFlow::notice);
    QSignalSpy succeeded(flow, &PlaylistsFlow::succeeded);
    flow->replaceQueue(QStringLiteral("road trip"));
    settle();
    EXPECT_EQ(wire(), Lines({"status", "command_list_begin", "load \"road trip\"", "delete \"0:2\"",
                             "play \"0\"", "command_list_end"}));
    EXPECT_EQ(model.read(model.queue), std::vector<std::string>({"x/blue/1.ogg", "y/1.ogg"}));
    EXPECT_EQ(model.read(model.current), 0);

    // Queue and ids are cleared together to keep them the same length.
    model.set([](LibraryModel &m) {
        m.queue.clear();
        m.queueIds.clear();
    });
    flow->replaceQueue(QStringLiteral("ambient"));
    settle();
    // With a length of 0 from status there is nothing to delete, so that line is left out of the
    // list.
    EXPECT_EQ(wire(), Lines({"status", "command_list_begin", "load \"ambient\"", "play \"0\"",
                             "command_list_end"}));
    EXPECT_EQ(model.read(model.queue).size(), 3u);

    // This playlist has no songs. The queue's three songs from "ambient" are removed and none take
    // their place, and this still counts as a success, the third.
    flow->replaceQueue(QStringLiteral("Mix 2"));
    settle();
    EXPECT_TRUE(model.read(model.queue).empty());
    EXPECT_EQ(notices.count(), 0) << notices.value(0).value(0).toString().toStdString();
    EXPECT_EQ(succeeded.count(), 3);
}

TEST_F(PlaylistsFlowTest, DeleteRemovesThePlaylistAndReadsTheListAgain)
{
    flow->refresh();
    settle();
    wire();
    flow->remove(QStringLiteral("Mix 2"));
    settle();
    const Lines lines = wire();
    // At least two, because the requests for the song counts follow the new list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "rm \"Mix 2\"");
    EXPECT_EQ(lines[1], "listplaylists");
    EXPECT_EQ(names(), QStringList({"ambient", "Mix 10", "road trip"}));
}

TEST_F(PlaylistsFlowTest, SaveToANewAndToAnExistingName)
{
    flow->save(QStringLiteral("new \"one\""), false);
    settle();
    Lines lines = wire();
    ASSERT_FALSE(lines.empty());
    // Playlist names are escaped like search words: each quote in the name gets a backslash.
    EXPECT_EQ(lines[0], "save \"new \\\"one\\\"\"");
    EXPECT_EQ(model.read(model.playlists).at("new \"one\""),
              std::vector<std::string>({"q/0.ogg", "q/1.ogg"}));
    // The test did not ask for a refresh; the flow read the list again after the save.
    EXPECT_TRUE(names().contains(QStringLiteral("new \"one\"")));

    // Replacing deletes first: a server like MPD refuses to store over a playlist.
    flow->save(QStringLiteral("road trip"), true);
    settle();
    lines = wire();
    ASSERT_GE(lines.size(), 4u);
    // Just the first four lines are compared, as the list is read again after them. Both commands
    // share one command list, so the save runs only if the delete succeeded.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              Lines({"command_list_begin", "rm \"road trip\"", "save \"road trip\"",
                     "command_list_end"}));
    EXPECT_EQ(model.read(model.playlists).at("road trip"),
              std::vector<std::string>({"q/0.ogg", "q/1.ogg"}));
}

TEST_F(PlaylistsFlowTest, ARefusedSaveSaysWhyAndKeepsTheConnection)
{
    QSignalSpy notices(flow, &PlaylistsFlow::notice);
    // Saved over an existing name without replacing: MPD refuses.
    flow->save(QStringLiteral("ambient"), false);
    settle();
    // A refused save changed nothing on the server, so the list is not read again.
    EXPECT_EQ(wire(), Lines({"save \"ambient\""}));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("Playlist already exists")));
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("ambient")));
    EXPECT_EQ(model.read(model.playlists).at("ambient").size(), 3u);

    // A refused delete in a replace keeps the old playlist: the save is not tried.
    model.set([](LibraryModel &m) { m.refusals["rm"] = {4, "you don't have permission"}; });
    flow->save(QStringLiteral("ambient"), true);
    settle();
    wire();
    EXPECT_EQ(notices.count(), 2);
    // Three songs are the old content; a save that went through would have stored the two songs of
    // the queue.
    EXPECT_EQ(model.read(model.playlists).at("ambient").size(), 3u);

    // The connection goes on.
    flow->refresh();
    settle();
    EXPECT_EQ(flow->playlists().size(), 4);
}

TEST_F(PlaylistsFlowTest, PlaylistNamesWithPlaceholdersAreToldAsThey)
{
    model.set([](LibraryModel &m) { m.refusals["load"] = {50, "No such playlist"}; });
    QSignalSpy notices(flow, &PlaylistsFlow::notice);
    // The name looks like the place markers of QString::arg(). If the name were filled in first
    // and the reason by a second arg() call, the reason would land in the name's %1 and the
    // message would be garbled.
    flow->load(QStringLiteral("50%1 %2"));
    settle();
    ASSERT_EQ(notices.count(), 1);
    const QString text = notices.at(0).at(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("50%1 %2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No such playlist"))) << text.toStdString();
}

TEST_F(PlaylistsFlowTest, AListWithoutAConnectionEndsWithAWordForTheDialog)
{
    QSignalSpy failed(flow, &PlaylistsFlow::readingFailed);
    QSignalSpy notices(flow, &PlaylistsFlow::notice);
    disconnectSession();
    flow->refresh();
    flow->save(QStringLiteral("x"), false);
    settle();
    // The refresh and the save together give one readingFailed, the one that ends the waiting for
    // the list.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("No connection to the server"));
    EXPECT_EQ(notices.count(), 0);
    // A lost connection says nothing about what the server can do, so stored playlists stay
    // available.
    EXPECT_TRUE(flow->isAvailable());
    EXPECT_TRUE(wire().empty());
}

TEST_F(PlaylistsFlowTest, AServerWithoutStoredPlaylistsTurnsThemOff)
{
    model.set([](LibraryModel &m) {
        m.refusals["listplaylists"] = {5, "unknown command \"listplaylists\""};
    });
    QSignalSpy notices(flow, &PlaylistsFlow::notice);
    flow->refresh();
    settle();
    EXPECT_FALSE(flow->isAvailable());
    EXPECT_EQ(notices.count(), 1);
    wire();
    flow->refresh();
    settle();
    // Once the server has called the command unknown, a refresh no longer reaches it on this
    // connection.
    EXPECT_TRUE(wire().empty());
    reconnectSession();
    // Clears what was learned about the old connection, so the next refresh may ask again.
    flow->connectionChanged();
    EXPECT_TRUE(flow->isAvailable());
}

TEST_F(PlaylistsFlowTest, SaveThenReplaceGivesTheSameQueueBack)
{
    const std::vector<std::string> before = model.read(model.queue);
    flow->save(QStringLiteral("kept"), false);
    settle();
    flow->load(QStringLiteral("road trip"));
    settle();
    // Makes sure the load changed the queue; otherwise the final comparison could pass without the
    // replace having done anything.
    ASSERT_NE(model.read(model.queue), before);
    flow->replaceQueue(QStringLiteral("kept"));
    settle();
    EXPECT_EQ(model.read(model.queue), before);
}

// Fixture for adding whole artists and albums. The queue starts empty, so after an add it holds
// exactly what was added.
class CollectionAddAllTest : public LibraryServerTest
{
protected:
    void SetUp() override
    {
        LibraryServerTest::SetUp();
        model.set([](LibraryModel &m) { m.songs = sampleSongs(); });
        flow = new CollectionAddAll(requester);
    }
    void TearDown() override
    {
        delete flow;
        LibraryServerTest::TearDown();
    }

    CollectionAddAll *flow = nullptr;
};

TEST_F(CollectionAddAllTest, FindAddForAnArtistAndForAnAlbum)
{
    QSignalSpy artists(flow, &CollectionAddAll::artistAdded);
    QSignalSpy albums(flow, &CollectionAddAll::albumAdded);
    flow->addArtist(QStringLiteral("Artist X"));
    settle();
    // With findadd the server searches and adds in one step, so no song paths travel to the
    // client. The terms are pairs of tag and value, and an album add narrows the artist by a
    // second pair.
    EXPECT_EQ(wire(), Lines({"findadd \"artist\" \"Artist X\""}));
    EXPECT_EQ(model.read(model.queue),
              std::vector<std::string>({"x/blue/1.ogg", "x/blue/2.ogg", "x/red/1.ogg"}));
    EXPECT_EQ(artists.count(), 1);

    flow->addAlbum(QStringLiteral("Artist Y"), QStringLiteral("Trains"));
    settle();
    EXPECT_EQ(wire(), Lines({"findadd \"artist\" \"Artist Y\" \"album\" \"Trains\""}));
    EXPECT_EQ(model.read(model.queue).back(), "y/1.ogg");
    ASSERT_EQ(albums.count(), 1);
    // The second argument of the signal is the album.
    EXPECT_EQ(albums.at(0).at(1).toString(), QStringLiteral("Trains"));
}

TEST_F(CollectionAddAllTest, WithoutFindAddTheFoundSongsAreAddedInOneCommandList)
{
    model.set([](LibraryModel &m) { m.refusals["findadd"] = {5, "unknown command \"findadd\""}; });
    QSignalSpy notices(flow, &CollectionAddAll::notice);
    QSignalSpy albums(flow, &CollectionAddAll::albumAdded);
    flow->addAlbum(QStringLiteral("Artist X"), QStringLiteral("Blue"));
    settle();
    // The unknown findadd makes the flow repeat the same terms with find, then add the paths it
    // gets back in one command list. The user gets the songs without a notice, since the request
    // was met in the end.
    EXPECT_EQ(wire(),
              Lines({"findadd \"artist\" \"Artist X\" \"album\" \"Blue\"",
                     "find \"artist\" \"Artist X\" \"album\" \"Blue\"", "command_list_begin",
                     "add \"x/blue/1.ogg\"", "add \"x/blue/2.ogg\"", "command_list_end"}));
    EXPECT_EQ(model.read(model.queue), std::vector<std::string>({"x/blue/1.ogg", "x/blue/2.ogg"}));
    EXPECT_EQ(notices.count(), 0);
    EXPECT_EQ(albums.count(), 1);
    EXPECT_FALSE(flow->usesFindAdd());

    // Known now: the next goes straight to find.
    flow->addArtist(QStringLiteral("Artist Y"));
    settle();
    EXPECT_EQ(wire(), Lines({"find \"artist\" \"Artist Y\"", "command_list_begin",
                             "add \"y/1.ogg\"", "command_list_end"}));

    // A new connection tries findadd again.
    reconnectSession();
    model.set([](LibraryModel &m) { m.refusals.clear(); });
    flow->addArtist(QStringLiteral("Artist Y"));
    settle();
    EXPECT_EQ(wire(), Lines({"findadd \"artist\" \"Artist Y\""}));
}

TEST_F(CollectionAddAllTest, OtherRefusalsSayWhyAndAddNothingElse)
{
    model.set([](LibraryModel &m) { m.refusals["findadd"] = {4, "you don't have permission"}; });
    QSignalSpy notices(flow, &CollectionAddAll::notice);
    flow->addArtist(QStringLiteral("Artist X"));
    settle();
    // A refusal for another reason does not lead to find: the command exists, so usesFindAdd()
    // stays true and the next add tries it again.
    EXPECT_EQ(wire(), Lines({"findadd \"artist\" \"Artist X\""}));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("permission")));
    EXPECT_TRUE(flow->usesFindAdd());
    EXPECT_TRUE(model.read(model.queue).empty());

    // A refused add in the fallback's list says why too.
    model.set([](LibraryModel &m) {
        // Now findadd is unknown, which sends the flow down the find path, and the refusal comes
        // at the adds there. The total of two notices below means one for this attempt.
        m.refusals["findadd"] = {5, "unknown command \"findadd\""};
        m.refusals["add"] = {4, "you don't have permission"};
    });
    flow->addArtist(QStringLiteral("Artist X"));
    settle();
    EXPECT_EQ(notices.count(), 2);
}

TEST_F(CollectionAddAllTest, AnEmptyNameIsATermOfItsOwn)
{
    flow->addAlbum(QStringLiteral("Artist Z"), QString());
    settle();
    // The empty album is sent as "" and not left out. Without that term the request would match
    // all songs of the artist. Artist Z has a single song, so the queue alone could not show the
    // difference; the line on the wire does.
    EXPECT_EQ(wire(), Lines({"findadd \"artist\" \"Artist Z\" \"album\" \"\""}));
    EXPECT_EQ(model.read(model.queue), std::vector<std::string>({"z/untitled.ogg"}));
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is made before the first test and lives until the last has run,
    // because Qt's event handling depends on it.
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result is nonzero when a test fails, and it becomes the exit status of the program.
    return RUN_ALL_TESTS();
}
