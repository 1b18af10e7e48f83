// The list sender and the request builder: exact lines, standard output, states and errors.
#include "protocol/mpd.h"
#include "tests/support/fakeserver.h"
#include "tests/support/printedby.h"
#include "tests/support/tableconnection.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A connection whose every command is answered from the fake server's answer table.
class SearchTest : public TableConnectionTest
{
protected:
    // Finishes the answer and returns everything the server received since the last call.
    std::string wire()
    {
        // Reading the answer to its end shows that the server has dealt with the command, and it
        // leaves the connection ready for the next one. After a refused call there is no answer to
        // wait for.
        mpdDrainResponse(conn);
        std::string received = server.received();
        // Clearing the record makes each comparison cover just the lines sent since the last call,
        // which the tests that call this in a loop depend on.
        server.clearReceived();
        return received;
    }

    // The request text still being built. A null pointer becomes a visible word because a
    // std::string can't be made from null.
    std::string request() const
    {
        return conn->searchRequest == nullptr ? "(none)" : conn->searchRequest;
    }

    // For refusals raised by the library itself. An ACK from the server sets MpdErrAck instead, so
    // it would not pass here.
    void expectError(const char *message)
    {
        EXPECT_EQ(conn->error, MpdErrGeneral);
        EXPECT_STREQ(conn->errorText, message);
    }
};

struct ListCase {
    int table;
    const char *filter;
    std::string line;
};

TEST_F(SearchTest, ListSendsAndEchoesItsLine)
{
    // A null filter and an empty one differ: null leaves the argument out, while "" is sent as a
    // pair of quotes. In the last case a backslash goes before each quote and each backslash, so
    // AC"DC \o/ travels as AC\"DC \\o/.
    const std::vector<ListCase> cases = {
        {MpdListArtists, nullptr, "list artist\n"},
        {MpdListAlbums, nullptr, "list album\n"},
        {MpdListAlbums, "A", "list album \"A\"\n"},
        {MpdListAlbumTitles, "B", "list title album \"B\"\n"},
        {MpdListAlbumTitles, nullptr, "list title album\n"},
        {MpdListArtists, "", "list artist \"\"\n"},
        {MpdListAlbums, "AC\"DC \\o/", "list album \"AC\\\"DC \\\\o/\"\n"},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.line);
        std::string printed = printedBy([&] { mpdSendList(conn, c.table, c.filter); });
        EXPECT_EQ(conn->error, 0) << conn->errorText;
        EXPECT_EQ(wire(), c.line);
        // puts adds its own line feed after the line's, so an empty line follows.
        EXPECT_EQ(printed, c.line + "\n");
    }
}

TEST_F(SearchTest, ListAnswersAreReadWithTheTablesIterator)
{
    // The answer table is keyed by the command line without its line feed, with the quotes as they
    // are sent.
    server.setAnswer("list album \"X\"", "Album: One\nAlbum: Two\nOK\n");
    printedBy([&] { mpdSendList(conn, MpdListAlbums, "X"); });
    for (const char *expected : {"One", "Two"}) {
        char *album = mpdNextAlbum(conn);
        ASSERT_NE(album, nullptr);
        EXPECT_STREQ(album, expected);
        // The iterator hands each name over to its caller, who frees it with free.
        free(album);
    }
    // Null with no error set means the answer has ended. A caller tells this from a failed read by
    // looking at conn->error.
    EXPECT_EQ(mpdNextAlbum(conn), nullptr);
    EXPECT_EQ(conn->error, 0);
}

TEST_F(SearchTest, ListWithAnUnknownTableSendsAndPrintsNothing)
{
    // The negative values matter as much as 3: a check of the upper bound alone would let them
    // through.
    for (int table : {3, -1, INT_MIN}) {
        SCOPED_TRACE(table);
        std::string printed = printedBy([&] { mpdSendList(conn, table, "B"); });
        expectError("unknown table for list");
        EXPECT_EQ(printed, "");
        // A refusal must not leave the connection waiting for an answer, or the status command
        // below would be turned down.
        EXPECT_EQ(conn->responseDone, 1);
    }
    mpdSendStatus(conn);
    EXPECT_EQ(wire(), "status\n");
}

TEST_F(SearchTest, TheApplicationsSongLookup)
{
    std::string printed = printedBy([&] {
        mpdBeginSearch(conn, 1);
        mpdAddSearchTerm(conn, MpdTagArtist, "A");
        mpdAddSearchTerm(conn, MpdTagAlbum, "B");
        mpdSubmitSearch(conn);
    });
    EXPECT_EQ(conn->error, 0) << conn->errorText;
    EXPECT_EQ(wire(), "find artist \"A\" album \"B\"\n");
    // Each term prints the tag kind and the number of kinds, then the request before it.
    EXPECT_EQ(printed, "0, 13\nfind\n1, 13\nfind artist \"A\"\n");
    // Submitting ends the request and resets the pointer, so the next begin is accepted.
    EXPECT_EQ(conn->searchRequest, nullptr);
}

TEST_F(SearchTest, SongsOfAFindAreReadAsEntities)
{
    server.setAnswer("find title \"T\"", "file: a.ogg\nTitle: T\nfile: b.ogg\nTitle: T\nOK\n");
    printedBy([&] { mpdSendFind(conn, MpdTagTitle, "T"); });
    int songs = 0;
    // Each "file" line starts a new song, so the four lines of the answer give two entities. The
    // caller releases each one before asking for the next.
    while (MpdEntity *entity = mpdNextEntity(conn)) {
        EXPECT_EQ(entity->kind, MpdEntitySong);
        EXPECT_STREQ(entity->song->title, "T");
        mpdReleaseEntity(entity);
        songs++;
    }
    EXPECT_EQ(songs, 2);
    EXPECT_EQ(conn->error, 0);
}

// The begin functions take different arguments, so each case wraps its call in a function with one
// common signature.
struct BeginCase {
    const char *name;
    std::function<void(MpdConnection *)> begin;
    const char *word;
};

TEST_F(SearchTest, EachBeginStartsItsCommandWord)
{
    // The exact flag is tested for being non-zero, not for being 1: -1 and 7 both choose the find
    // form. Beginning a request prints nothing, unlike adding a term.
    const std::vector<BeginCase> cases = {
        {"search", [](MpdConnection *c) { mpdBeginSearch(c, 0); }, "search"},
        {"find", [](MpdConnection *c) { mpdBeginSearch(c, 1); }, "find"},
        {"find -1", [](MpdConnection *c) { mpdBeginSearch(c, -1); }, "find"},
        {"playlistsearch", [](MpdConnection *c) { mpdBeginPlaylistSearch(c, 0); },
         "playlistsearch"},
        {"playlistfind", [](MpdConnection *c) { mpdBeginPlaylistSearch(c, 7); }, "playlistfind"},
        {"count", [](MpdConnection *c) { mpdBeginCount(c); }, "count"},
        {"list artist", [](MpdConnection *c) { mpdBeginTagList(c, MpdTagArtist); }, "list artist"},
        {"list album", [](MpdConnection *c) { mpdBeginTagList(c, MpdTagAlbum); }, "list album"},
        {"list filename", [](MpdConnection *c) { mpdBeginTagList(c, MpdTagFilename); },
         "list filename"},
        {"list any", [](MpdConnection *c) { mpdBeginTagList(c, MpdTagAny); }, "list any"},
    };
    for (const BeginCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed = printedBy([&] { c.begin(conn); });
        EXPECT_EQ(conn->error, 0);
        EXPECT_EQ(request(), c.word);
        EXPECT_EQ(printed, "");
        // Submitting at once sends the bare command word.
        mpdSubmitSearch(conn);
        EXPECT_EQ(conn->searchRequest, nullptr);
        EXPECT_EQ(wire(), std::string(c.word) + "\n");
    }
}

TEST_F(SearchTest, EveryTagKindNamesItsTermWord)
{
    // The position in this array is the tag kind, so the order must follow the kinds. A new kind
    // needs its word here and a new count in the expected output, as the loop runs up to
    // MpdTagKindCount.
    const char *words[] = {"artist",   "album",     "title",   "track", "name",     "genre", "date",
                           "composer", "performer", "comment", "disc",  "filename", "any"};
    for (int kind = 0; kind < MpdTagKindCount; kind++) {
        SCOPED_TRACE(words[kind]);
        mpdBeginSearch(conn, 0);
        std::string printed = printedBy([&] { mpdAddSearchTerm(conn, kind, "v"); });
        EXPECT_EQ(conn->error, 0);
        EXPECT_EQ(printed, std::to_string(kind) + ", 13\nsearch\n");
        mpdSubmitSearch(conn);
        EXPECT_EQ(wire(), std::string("search ") + words[kind] + " \"v\"\n");
    }
}

TEST_F(SearchTest, TermValuesAreEscapedAndMayBeEmpty)
{
    printedBy([&] {
        mpdBeginTagList(conn, MpdTagAlbum);
        mpdAddSearchTerm(conn, MpdTagArtist, "X");
        mpdAddSearchTerm(conn, MpdTagTitle, "say \"hi\" \\ bye");
        mpdAddSearchTerm(conn, MpdTagGenre, "");
        mpdSubmitSearch(conn);
    });
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(wire(), "list album artist \"X\" title \"say \\\"hi\\\" \\\\ bye\" genre \"\"\n");
}

TEST_F(SearchTest, ALongRequestIsSentWhole)
{
    // Each quote doubles when escaped, so a term takes 10 + 40000 + 1 = 40011 characters. The
    // whole line is 4 + 3 * 40011 + 1 = 120038 characters, which shows up any fixed buffer or a
    // write that stops part way.
    std::string value(20000, '"');
    printedBy([&] {
        mpdBeginSearch(conn, 1);
        for (int i = 0; i < 3; i++)
            mpdAddSearchTerm(conn, MpdTagComment, value.c_str());
        mpdSubmitSearch(conn);
    });
    // The expected text is put together by hand here, so that the library's own escaping is not
    // used to check itself.
    std::string escaped;
    for (size_t i = 0; i < value.size(); i++)
        escaped += "\\\"";
    std::string term = " comment \"" + escaped + "\"";
    EXPECT_EQ(wire(), "find" + term + term + term + "\n");
}

TEST_F(SearchTest, ASecondBeginLeavesTheFirstRequestToFinish)
{
    printedBy([&] {
        mpdBeginSearch(conn, 1);
        mpdAddSearchTerm(conn, MpdTagArtist, "A");
    });
    // The last call also has a kind out of range, yet the error is the one about the running
    // request: that check comes before the check of the kind.
    for (auto begin : std::vector<std::function<void()>>{
             [&] { mpdBeginSearch(conn, 0); }, [&] { mpdBeginPlaylistSearch(conn, 1); },
             [&] { mpdBeginCount(conn); }, [&] { mpdBeginTagList(conn, MpdTagAlbum); },
             [&] { mpdBeginTagList(conn, 99); }}) {
        begin();
        expectError("search already in progress");
        EXPECT_EQ(request(), "find artist \"A\"");
    }
    mpdSubmitSearch(conn);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(wire(), "find artist \"A\"\n");
}

TEST_F(SearchTest, TagListRefusesKindsOutOfRange)
{
    // MpdTagKindCount is the first value past the valid kinds. A refused begin creates no request,
    // otherwise the next pass would fail with "search already in progress".
    for (int kind : {(int)MpdTagKindCount, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(kind);
        mpdBeginTagList(conn, kind);
        expectError("invalid type specified");
        EXPECT_EQ(conn->searchRequest, nullptr);
    }
}

TEST_F(SearchTest, TermsAndSubmitNeedARequest)
{
    std::string printed = printedBy([&] { mpdAddSearchTerm(conn, MpdTagArtist, "A"); });
    expectError("no search in progress");
    // Without a request the term is refused before its kind line is printed, unlike a term with a
    // bad kind.
    EXPECT_EQ(printed, "");
    mpdSubmitSearch(conn);
    expectError("no search in progress");
    EXPECT_EQ(conn->responseDone, 1);
    mpdSendStatus(conn);
    EXPECT_EQ(wire(), "status\n");
}

TEST_F(SearchTest, ARefusedTermLeavesTheRequestBuilding)
{
    mpdBeginSearch(conn, 1);
    printedBy([&] { mpdAddSearchTerm(conn, MpdTagArtist, "A"); });

    // The kind line is printed before the kind is checked; the request line is not.
    struct Refusal {
        int kind;
        const char *value;
        const char *message;
        std::string printed;
    };
    // The expected output shows the order of the checks. A line feed is refused before anything is
    // printed, while a bad kind or a null value is found after the kind line. A raw line feed
    // would end the command, and the server would take "clear" as a second one.
    const std::vector<Refusal> refusals = {
        {13, "B", "invalid type specified", "13, 13\n"},
        {-1, "B", "invalid type specified", "-1, 13\n"},
        {MpdTagAlbum, nullptr, "no name specified", "1, 13\n"},
        {MpdTagAlbum, "B\nclear", "argument contains a line feed", ""},
        {MpdTagAlbum, "\n", "argument contains a line feed", ""},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.message);
        std::string printed = printedBy([&] { mpdAddSearchTerm(conn, r.kind, r.value); });
        expectError(r.message);
        EXPECT_EQ(printed, r.printed);
        EXPECT_EQ(request(), "find artist \"A\"");
    }
    // A valid term after the five refusals must follow the first one directly, with no remains of
    // the refused terms between them.
    printedBy([&] { mpdAddSearchTerm(conn, MpdTagAlbum, "B"); });
    mpdSubmitSearch(conn);
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(wire(), "find artist \"A\" album \"B\"\n");
}

TEST_F(SearchTest, AFailedSubmitStillEndsTheRequest)
{
    server.setAnswer("status", "state: play\nOK\n");
    // The answer to this command is left unread on purpose, which is what makes the submit below
    // fail.
    mpdSendStatus(conn);
    mpdBeginCount(conn);
    mpdSubmitSearch(conn);
    expectError("not done processing current command");
    // The request is gone even though nothing was sent, so a caller has to build it again before
    // another try.
    EXPECT_EQ(conn->searchRequest, nullptr);
    mpdDrainResponse(conn);

    // The begin succeeds; the earlier error stays until the next line is written.
    mpdBeginCount(conn);
    EXPECT_EQ(request(), "count");
    mpdSubmitSearch(conn);
    EXPECT_EQ(conn->error, 0);
    // One count line reaches the server, from the second submit; the first wrote nothing.
    EXPECT_EQ(wire(), "status\ncount\n");
}

TEST_F(SearchTest, SendSearchAndFindBuildOneTermRequests)
{
    // The drain between the two calls is needed because a second command is refused while the
    // first still has an unread answer.
    std::string printed = printedBy([&] {
        mpdSendSearch(conn, MpdTagTitle, "love");
        mpdDrainResponse(conn);
        mpdSendFind(conn, MpdTagFilename, "a.ogg");
    });
    EXPECT_EQ(wire(), "search title \"love\"\nfind filename \"a.ogg\"\n");
    EXPECT_EQ(printed, "2, 13\nsearch\n11, 13\nfind\n");
}

TEST_F(SearchTest, SendSearchWhileARequestIsBuildingExtendsAndSendsThatRequest)
{
    // The begin inside mpdSendSearch is refused because the count is still being built. Its term
    // and submit then act on that count, so the line starts with "count" and no search is sent.
    printedBy([&] {
        mpdBeginCount(conn);
        mpdSendSearch(conn, MpdTagArtist, "X");
    });
    // The error of the refused begin is cleared when the line is written.
    EXPECT_EQ(conn->error, 0);
    EXPECT_EQ(conn->searchRequest, nullptr);
    EXPECT_EQ(wire(), "count artist \"X\"\n");
}

TEST_F(SearchTest, SendSearchAndFindRefuseALineFeedAsAWhole)
{
    // The value is checked before a request is begun, so nothing is left building. With a separate
    // begin and term, the request would survive the refusal.
    for (auto send : {mpdSendSearch, mpdSendFind}) {
        std::string printed = printedBy([&] { send(conn, MpdTagArtist, "X\nclear"); });
        expectError("argument contains a line feed");
        EXPECT_EQ(printed, "");
        EXPECT_EQ(conn->searchRequest, nullptr);
        EXPECT_EQ(conn->responseDone, 1);
    }
    std::string printed = printedBy([&] { mpdSendList(conn, MpdListAlbums, "A\nclear"); });
    expectError("argument contains a line feed");
    EXPECT_EQ(printed, "");
    mpdSendStatus(conn);
    EXPECT_EQ(wire(), "status\n");
}

TEST(SearchCloseTest, ARequestNeverSentIsReleasedWithTheConnection)
{
    FakeServer server;
    server.greet().hold();
    server.start();
    MpdConnection *conn = mpdOpen("127.0.0.1", server.port(), 1.0f);
    ASSERT_EQ(conn->error, 0);
    mpdBeginSearch(conn, 1);
    // Flushing before the capture keeps earlier buffered output out of it; flushing again after
    // the term pushes that term's lines into the capture before it ends.
    fflush(stdout);
    testing::internal::CaptureStdout();
    mpdAddSearchTerm(conn, MpdTagArtist, "A");
    fflush(stdout);
    // The text is not needed, but this call ends the capture and gives standard output back.
    testing::internal::GetCapturedStdout();
    // The sanitizer build reports the request if closing leaves it allocated.
    mpdClose(conn);
}

} // namespace
