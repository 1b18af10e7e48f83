// Tests of the collection browser's flow: the walk from artists to titles and adding songs.
#include "tests/app/mainwidget_fixture.h"

#include <QListWidget>

#include "views/collectiondialog.h"
#include "views/qslidelabel.h"

namespace
{

// The lines, each ended by a line feed, as they appear on standard output.
std::string joinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

class CollectionTest : public MainWidgetTest
{
protected:
    // Connects a window to a table server; what the connection sent so far is forgotten.
    void connectWindow()
    {
        startTableServer();
        createAndConnect();
        ASSERT_TRUE(isConnected());
        server.clearReceived();
    }

    // Opens the collection at the artist list.
    void openDialog()
    {
        widget->showCollectionDialog();
        settle();
        dialog = widget->findChild<CollectionDialog *>();
        ASSERT_NE(dialog, nullptr);
        list = dialog->findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
    }

    void openCollection()
    {
        connectWindow();
        openDialog();
    }

    std::vector<std::string> shown() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list->count(); row++)
            texts.push_back(list->item(row)->text().toUtf8().toStdString());
        return texts;
    }

    // Activates the entry with the UTF-8 text as a tap or Enter on it would.
    void activate(const std::string &text)
    {
        const QList<QListWidgetItem *> found =
            list->findItems(QString::fromUtf8(text.c_str()), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << "no entry " << text;
        emit list->itemActivated(found.first());
        settle();
    }

    std::string infoText() const
    {
        return dialog->findChild<QSlideLabel *>()->currentText().toUtf8().toStdString();
    }

    CollectionDialog *dialog = nullptr;
    QListWidget *list = nullptr;
};

// Names as the server lists them, and the same names escaped on the wire.
struct WalkCase {
    const char *label;
    std::string artist, artistWire;
    std::string album, albumWire;
    std::string title, titleWire;
    std::string path, pathWire;
};

class CollectionWalkTest : public CollectionTest, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(CollectionWalkTest, WalksFromArtistsToAddingTheTitle)
{
    const WalkCase &c = GetParam();
    const std::string findTitles =
        "find artist \"" + c.artistWire + "\" album \"" + c.albumWire + "\"";
    const std::string findSongs = findTitles + " title \"" + c.titleWire + "\"";
    const std::string add = "add \"" + c.pathWire + "\"";
    server.setAnswer("list artist", "Artist: " + c.artist + "\nArtist: Other\nOK\n");
    server.setAnswer("list album \"" + c.artistWire + "\"",
                     "Album: " + c.album + "\nAlbum: X\nOK\n");
    server.setAnswer(findTitles,
                     "file: one.ogg\nTitle: " + c.title + "\nfile: two.ogg\nTitle: Second\nOK\n");
    server.setAnswer(findSongs, "file: " + c.path + "\nTitle: " + c.title + "\nOK\n");

    connectWindow();
    output.start();
    openDialog();
    EXPECT_EQ(shown(), (std::vector<std::string>{c.artist, "Other"}));
    activate(c.artist);
    EXPECT_EQ(shown(), (std::vector<std::string>{"..", c.album, "X"}));
    activate(c.album);
    EXPECT_EQ(shown(), (std::vector<std::string>{"..", c.title, "Second"}));
    activate(c.title);
    // Choosing a title leaves the list as it was, so that more titles can be chosen.
    EXPECT_EQ(shown(), (std::vector<std::string>{"..", c.title, "Second"}));
    const std::string printed = output.stop();

    EXPECT_EQ(commandsBesidesPolling(),
              (std::vector<std::string>{"list artist", "list album \"" + c.artistWire + "\"",
                                        findTitles, findSongs, add}));
    // The protocol client's own echo lines come between the flow's lines.
    EXPECT_EQ(printed, joinLines({"list artist", "", "list album \"" + c.artistWire + "\"", "",
                                  "0, 13", "find", "1, 13", "find artist \"" + c.artistWire + "\"",
                                  "Selected title \"" + c.title + "\"", "0, 13", "find", "1, 13",
                                  "find artist \"" + c.artistWire + "\"", "2, 13", findTitles,
                                  "\"" + c.path + "\" matches", add, ""}));
    EXPECT_TRUE(isConnected());
    EXPECT_TRUE(server.errors().empty());
    // The chosen title slides in on the information line, between quotation marks.
    EXPECT_TRUE(waitUntil([&] { return infoText() == "\"" + c.title + "\""; })) << infoText();
}

INSTANTIATE_TEST_SUITE_P(
    Names, CollectionWalkTest,
    ::testing::Values(
        WalkCase{"Plain", "A", "A", "B", "B", "T", "T", "dir/t.ogg", "dir/t.ogg"},
        // Quotes and backslashes are escaped on the wire; UTF-8 crosses both ways unchanged.
        WalkCase{"Escaped", "Q\"u\\o \xc3\x9c", "Q\\\"u\\\\o \xc3\x9c", "\xc3\x81l\"b",
                 "\xc3\x81l\\\"b", "T\\", "T\\\\", "p\"\\\xc3\xa9.ogg", "p\\\"\\\\\xc3\xa9.ogg"}),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.label); });

TEST_F(CollectionTest, UpEntryGoesBackFromTheAlbumAndTheTitleLists)
{
    server.setAnswer("list artist", "Artist: A\nArtist: Z\nOK\n");
    server.setAnswer("list album \"A\"", "Album: B\nOK\n");
    server.setAnswer("find artist \"A\" album \"B\"", "file: t.ogg\nTitle: T\nOK\n");
    openCollection();

    activate("A");
    activate("..");
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", "Z"}));
    activate("A");
    activate("B");
    activate("..");
    // The albums are asked for again, of the artist chosen before.
    EXPECT_EQ(shown(), (std::vector<std::string>{"..", "B"}));
    // The album list works as before: its entries go down to the titles again.
    activate("B");
    EXPECT_EQ(shown(), (std::vector<std::string>{"..", "T"}));

    EXPECT_EQ(commandsBesidesPolling(),
              (std::vector<std::string>{"list artist", "list album \"A\"", "list artist",
                                        "list album \"A\"", "find artist \"A\" album \"B\"",
                                        "list album \"A\"", "find artist \"A\" album \"B\""}));
}

TEST_F(CollectionTest, EmptyListsStillStartWithTheUpEntry)
{
    server.setAnswer("list artist", "OK\n");
    openCollection();
    EXPECT_TRUE(shown().empty());
    widget->collectionItemSelected("A", 1);
    settle();
    EXPECT_EQ(shown(), (std::vector<std::string>{".."}));
    widget->collectionItemSelected("B", 2);
    settle();
    EXPECT_EQ(shown(), (std::vector<std::string>{".."}));
    EXPECT_TRUE(isConnected());
}

// An empty artist or album drops its term from the finds of both the titles and the songs.
struct EmptyNameCase {
    const char *label;
    std::string artist, album, title;
    std::string findTitles, findSongs;
};

class CollectionEmptyNameTest : public CollectionTest,
                                public ::testing::WithParamInterface<EmptyNameCase>
{
};

TEST_P(CollectionEmptyNameTest, DropsTheTermOfAnEmptyName)
{
    const EmptyNameCase &c = GetParam();
    server.setAnswer("list artist", "Artist: " + c.artist + "\nOK\n");
    server.setAnswer("list album \"" + c.artist + "\"", "Album: " + c.album + "\nOK\n");
    const std::string titleLine = c.title.empty() ? "" : "Title: " + c.title + "\n";
    server.setAnswer(c.findTitles,
                     "file: x.ogg\n" + titleLine + "file: y.ogg\n" + titleLine + "OK\n");
    server.setAnswer(c.findSongs,
                     "file: x.ogg\n" + titleLine + "file: y.ogg\n" + titleLine + "OK\n");
    openCollection();

    activate(c.artist);
    activate(c.album);
    EXPECT_EQ(shown(), (std::vector<std::string>{"..", c.title, c.title}));
    activate(c.title);

    EXPECT_EQ(
        commandsBesidesPolling(),
        (std::vector<std::string>{"list artist", "list album \"" + c.artist + "\"", c.findTitles,
                                  c.findSongs, "add \"x.ogg\"", "add \"y.ogg\""}));
    EXPECT_TRUE(isConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Terms, CollectionEmptyNameTest,
    ::testing::Values(
        EmptyNameCase{"EmptyArtist", "", "B", "T", "find album \"B\"",
                      "find album \"B\" title \"T\""},
        EmptyNameCase{"EmptyAlbum", "A", "", "T", "find artist \"A\"",
                      "find artist \"A\" title \"T\""},
        // A song without a title lists as an empty entry; choosing it adds the whole album.
        EmptyNameCase{"EmptyTitle", "A", "B", "", "find artist \"A\" album \"B\"",
                      "find artist \"A\" album \"B\""},
        EmptyNameCase{"AllEmpty", "", "", "", "find", "find"}),
    [](const ::testing::TestParamInfo<EmptyNameCase> &info) {
        return std::string(info.param.label);
    });

TEST_F(CollectionTest, AddsEverySongThatSharesTheTitleInTheServersOrder)
{
    server.setAnswer("find artist \"A\" album \"B\" title \"Intro\"",
                     "file: c/3.ogg\nTitle: Intro\nfile: a/1.ogg\nTitle: Intro\n"
                     "directory: c\nfile: b/2.ogg\nTitle: Intro\nOK\n");
    openCollection();
    widget->collectionItemSelected("A", 1);
    widget->collectionItemSelected("B", 2);
    settle();
    server.clearReceived();

    output.start();
    widget->collectionItemSelected("Intro", 3);
    settle();
    const std::string printed = output.stop();

    EXPECT_EQ(commandsBesidesPolling(),
              (std::vector<std::string>{"find artist \"A\" album \"B\" title \"Intro\"",
                                        "add \"c/3.ogg\"", "add \"a/1.ogg\"", "add \"b/2.ogg\""}));
    // Each add is finished before the next goes out, so its line follows its own match.
    EXPECT_EQ(printed,
              "Selected title \"Intro\"\n"
              "0, 13\nfind\n1, 13\nfind artist \"A\"\n2, 13\nfind artist \"A\" album \"B\"\n"
              "\"c/3.ogg\" matches\nadd \"c/3.ogg\"\n\n"
              "\"a/1.ogg\" matches\nadd \"a/1.ogg\"\n\n"
              "\"b/2.ogg\" matches\nadd \"b/2.ogg\"\n\n");
    EXPECT_TRUE(isConnected());
}

// A failure at some step of the walk: the server answers that command with an ACK or closes.
struct FailureCase {
    const char *label;
    std::string failingLine;
    bool closes;
    std::vector<std::pair<std::string, int>> steps; // entries chosen, with their roles
    std::vector<std::string> shownAfter;
    std::vector<std::string> commands;
};

class CollectionFailureTest : public CollectionTest,
                              public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CollectionFailureTest, LeavesOnlyTheUpEntryAndClosesTheConnection)
{
    const FailureCase &c = GetParam();
    server.setAnswer("list artist", "Artist: A\nOK\n");
    server.setAnswer("list album \"A\"", "Album: B\nOK\n");
    server.setAnswer("find artist \"A\" album \"B\"", "file: 1.ogg\nTitle: T\nOK\n");
    server.setAnswer("find artist \"A\" album \"B\" title \"T\"",
                     "file: 1.ogg\nTitle: T\nfile: 2.ogg\nTitle: T\nOK\n");
    openCollection();
    ASSERT_EQ(shown(), (std::vector<std::string>{"A"}));
    server.setAnswer(c.failingLine,
                     c.closes ? FakeServer::closeReply : "ACK [50@0] {x} No such thing\n");
    server.clearReceived();

    output.start();
    for (const auto &step : c.steps) {
        widget->collectionItemSelected(QString::fromStdString(step.first), step.second);
        settle();
    }
    const std::string printed = output.stop();

    EXPECT_EQ(shown(), c.shownAfter);
    EXPECT_FALSE(isConnected());
    EXPECT_NE(printed.find("MPD connection error\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Disconnect()\n"), std::string::npos) << printed;
    EXPECT_EQ(commandsBesidesPolling(), c.commands);

    // With the connection gone every further choice shows its level's bare list and sends
    // nothing.
    widget->collectionItemSelected("A", 1);
    settle();
    EXPECT_EQ(shown(), (std::vector<std::string>{".."}));
    widget->collectionItemSelected("..", 2);
    settle();
    EXPECT_TRUE(shown().empty());
    widget->collectionItemSelected("T", 3);
    settle();
    EXPECT_EQ(commandsBesidesPolling(), c.commands);
    // A title chosen without a connection still names itself on the information line.
    EXPECT_TRUE(waitUntil([&] { return infoText() == "\"T\""; })) << infoText();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CollectionFailureTest,
    ::testing::Values(
        FailureCase{
            "AlbumsRefused", "list album \"A\"", false, {{"A", 1}}, {".."}, {"list album \"A\""}},
        FailureCase{"TitlesClosed",
                    "find artist \"A\" album \"B\"",
                    true,
                    {{"A", 1}, {"B", 2}},
                    {".."},
                    {"list album \"A\"", "find artist \"A\" album \"B\""}},
        FailureCase{"ArtistsRefusedOnTheWayUp",
                    "list artist",
                    false,
                    {{"A", 1}, {"..", 2}},
                    {},
                    {"list album \"A\"", "list artist"}},
        FailureCase{"AlbumsClosedOnTheWayUp",
                    "list album \"\"",
                    true,
                    {{"B", 2}, {"..", 3}},
                    {".."},
                    {"find album \"B\"", "list album \"\""}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) {
        return std::string(info.param.label);
    });

TEST_F(CollectionTest, FailedAddStopsTheAddsAndStillShowsTheTitle)
{
    server.setAnswer("find artist \"A\" album \"B\" title \"T\"",
                     "file: 1.ogg\nTitle: T\nfile: 2.ogg\nTitle: T\nOK\n");
    server.setAnswer("add \"1.ogg\"", "ACK [50@0] {add} No such song\n");
    openCollection();
    widget->collectionItemSelected("A", 1);
    widget->collectionItemSelected("B", 2);
    settle();
    const std::vector<std::string> before = shown();
    server.clearReceived();

    output.start();
    widget->collectionItemSelected("T", 3);
    settle();
    const std::string printed = output.stop();

    EXPECT_EQ(
        commandsBesidesPolling(),
        (std::vector<std::string>{"find artist \"A\" album \"B\" title \"T\"", "add \"1.ogg\""}));
    EXPECT_EQ(printed.find("\"2.ogg\" matches"), std::string::npos) << printed;
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(shown(), before);
    // The failure does not suppress the information line: the chosen title slides in.
    EXPECT_TRUE(waitUntil([&] { return infoText() == "\"T\""; })) << infoText();
}

TEST_F(CollectionTest, NothingOpensOrIsSentWhileDisconnected)
{
    createWidget();
    ASSERT_FALSE(isConnected());
    widget->showCollectionDialog();
    settle();
    EXPECT_EQ(widget->findChild<CollectionDialog *>(), nullptr);
    widget->addToPlaylist("A", "B", "T");
    settle();
    EXPECT_TRUE(server.receivedLines().empty());
}

} // namespace
