// The library browser against a fake server whose library comes in no order, in mixed case
// and with accents: the orders people expect, the levels and Back, and what the actions send
// and where their songs land in the queue.
#include "tests/app/libraryserver.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "controller/browser/browserorder.h"
#include "controller/browser/librarybrowser.h"
#include "controller/browser/queueinsert.h"
#include "controller/covers/covercache.h"
#include "platform/qtopiaapplication.h"
#include "views/entrymenu.h"
#include "views/librarydialog.h"
#include "views/libraryrowdelegate.h"
#include "views/playlistchoicedialog.h"
#include "views/twolinedelegate.h"

namespace
{

using Lines = std::vector<std::string>;

// Keeps a song and its tags together until putInto() files them in the model's two separate
// containers.
struct TaggedSong {
    LibrarySong song;
    BrowserTags tags;
};

// The arguments follow the order in which a song is easiest to write down, not that of
// BrowserTags, which takes the genre first and the disc after the track. Disc and genre may be
// left out: no disc, and Rock.
TaggedSong song(const std::string &file, const std::string &title, const std::string &artist,
                const std::string &album, const std::string &date, const std::string &track,
                int seconds, const std::string &disc = "", const std::string &genre = "Rock")
{
    return {{file, title, artist, album}, {genre, date, track, disc, seconds}};
}

// Artists, albums and songs in no order the browser may keep.
std::vector<TaggedSong> scrambledLibrary()
{
    // The entries are chosen to force ties. Two albums of Emma Cole are from 2003, so the name
    // must decide; Alpha has a track 1 on both discs, so the disc must come before the track; and
    // one song has no album at all. Changing a date, track or length here changes the rows, queue
    // orders and times expected below.
    return {
        song("zebra/b.ogg", "Stripes", "Zebra Crossing", "Lines", "2001", "1", 200),
        song("emile/2.ogg", "Deux", "Émile Roux", "Chansons", "1999-04-01", "2/10", 65),
        song("beta/r.ogg", "Ray", "beta rays", "Rays", "", "", -1),
        song("charlie/1.ogg", "Fox One", "Charlie Fox", "Foxes", "2010", "1", 3600),
        song("emile/1.ogg", "Un", "Émile Roux", "Chansons", "1999-04-01", "1/10", 61),
        song("emma/2.ogg", "Echo", "Emma Cole", "Second", "2005", "1", 185, "", "Jazz"),
        song("emma/1.ogg", "Echo", "Emma Cole", "First", "2003", "1", 242, "", "Jazz"),
        song("emma/3.ogg", "Bonus", "Emma Cole", "", "", "", 30, "", "Jazz"),
        song("beta/t2.ogg", "Trio Two", "Beta Trio", "Alpha", "1990", "1", 100, "2"),
        song("beta/t1.ogg", "Trio One", "Beta Trio", "Alpha", "1990", "2", 101, "1"),
        song("beta/t0.ogg", "Trio Zero", "Beta Trio", "Alpha", "1990", "1", 102, "1"),
        song("emma/4.ogg", "Early", "Emma Cole", "Early Days", "2003", "2", 120, "", "Jazz"),
    };
}

// Adds to what the model holds. The tags are keyed by file, so a file given twice would be listed
// twice but keep only its last tags.
void putInto(LibraryModel &m, const std::vector<TaggedSong> &songs)
{
    for (const TaggedSong &tagged : songs) {
        m.songs.push_back(tagged.song);
        m.tags[tagged.song.file] = tagged.tags;
    }
}

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); row++)
        texts.append(list->item(row)->text());
    return texts;
}

// A role without data gives an empty string, so a missing second line fails a comparison instead
// of stopping the test.
QString rowData(const QListWidget *list, int row, int role)
{
    return list->item(row)->data(role).toString();
}

class LibraryBrowserTest : public LibraryServerTest
{
protected:
    // The model is filled before show(), which reads the artists from it. The first song added
    // later gets the id 200, well apart from the queue's 101 to 103, which is why the expected
    // lines say playid "200".
    void SetUp() override
    {
        LibraryServerTest::SetUp();
        model.set([](LibraryModel &m) {
            putInto(m, scrambledLibrary());
            m.queue = {"q/0.ogg", "q/1.ogg", "q/2.ogg"};
            m.queueIds = {101, 102, 103};
            m.nextId = 200;
            m.current = 1;
        });
        // The position is handed over as a function, so a test can change currentPos after the
        // browser is made. There is no parent, so TearDown() has to delete the browser.
        browser = new LibraryBrowser(
            requester, side, [this] { return currentPos; }, nullptr);
        browser->show();
        settle();
        list = browser->dialog()->rowList;
        // wire() and sideWire() return the lines since their last call. Calling them here drops
        // those of the setup, so a test sees only what it caused itself.
        wire();
        sideWire();
    }
    void TearDown() override
    {
        // The dialog is reached through the browser, so it goes first. Both go before the base's
        // TearDown(), since the browser was built on that fixture's requester and side connection.
        delete browser->dialog();
        delete browser;
        LibraryServerTest::TearDown();
    }

    // The side connection's reads but the covers'.
    Lines reads()
    {
        // Covers are fetched alongside the rows, so their albumart lines would disturb the exact
        // comparisons. Like sideWire(), this uses up the lines it returns: a second call gives
        // only newer ones.
        Lines lines;
        for (const std::string &line : sideWire())
            if (line.rfind("albumart ", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    // The whole text must match, including a song's "1. " in front. An absent row gives -1.
    int rowOf(const QString &text) const { return rowTexts(list).indexOf(text); }
    void openRow(const QString &text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps open()
        // from being given -1. The settle() lets the level's answer arrive before the caller looks
        // at the rows.
        const int row = rowOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        browser->open(row);
        settle();
    }

    LibraryBrowser *browser = nullptr;
    QListWidget *list = nullptr;
    // Stands for the position korvo believes is current; it starts equal to the model's own and
    // has to be changed together with it.
    int currentPos = 1;
};

TEST_F(LibraryBrowserTest, ArtistsComeSortedAsPeopleReadThemWithCaseAndAccentsAside)
{
    // A comparison by character codes would put "beta rays" and "Émile Roux" after "Zebra
    // Crossing". With case and accents aside, "beta r" comes before "beta t", and "emi" before
    // "emm".
    EXPECT_EQ(rowTexts(list), QStringList({"beta rays", "Beta Trio", "Charlie Fox", "Émile Roux",
                                           "Emma Cole", "Zebra Crossing"}));
    EXPECT_EQ(browser->dialog()->letters(), QStringList({"B", "C", "E", "Z"}));
    browser->dialog()->jumpTo(QStringLiteral("E"));
    // The jump goes to the first row under the letter: rows 0 and 1 are B, row 2 is C, and row 3
    // is "Émile Roux", ahead of "Emma Cole".
    EXPECT_EQ(list->currentRow(), 3);
    // Read on the side connection, never the whole database.
    browser->show();
    settle();
    EXPECT_EQ(reads(), Lines({"list artist"}));
    EXPECT_EQ(wire(), Lines());
}

TEST_F(LibraryBrowserTest, AlbumsGoByDateThenNameWithYearAndCountAndSongsByDiscAndTrack)
{
    openRow(QStringLiteral("Emma Cole"));
    EXPECT_EQ(reads(), Lines({"find \"artist\" \"Emma Cole\""}));
    // Early Days and First share the year 2003, so the name orders them; Second follows with 2005.
    // Songs without an album are gathered in a row of their own at the end.
    EXPECT_EQ(rowTexts(list), QStringList({"Early Days", "First", "Second", "(no album)"}));
    EXPECT_EQ(rowData(list, 0, TwoLineDelegate::secondLineRole), QStringLiteral("2003 · 1 song"));
    EXPECT_EQ(rowData(list, 3, TwoLineDelegate::secondLineRole), QStringLiteral("1 song"));
    EXPECT_EQ(list->item(0)->data(LibraryRowDelegate::endControlRole).toInt(),
              LibraryRowDelegate::PlayControl);
    browser->back();
    settle();
    openRow(QStringLiteral("Beta Trio"));
    openRow(QStringLiteral("Alpha"));
    // The album's songs were read with the albums.
    sideWire();
    // The number in front is the track, not the row, so it repeats: disc 1 gives tracks 1 and 2,
    // then disc 2 starts again at 1. By track alone, Trio Two would come before Trio One.
    EXPECT_EQ(rowTexts(list), QStringList({"1. Trio Zero", "2. Trio One", "1. Trio Two"}));
    // Trio Zero lasts 102 seconds: one minute and 42.
    EXPECT_EQ(rowData(list, 0, LibraryRowDelegate::endTextRole), QStringLiteral("1:42"));
    // isVisibleTo() asks whether the buttons would show within the dialog, so the answer does not
    // depend on the dialog itself being on the screen.
    EXPECT_TRUE(browser->dialog()->pageButtons->isVisibleTo(browser->dialog()));
    openRow(QStringLiteral("1. Trio Zero"));
    EXPECT_EQ(reads(), Lines());
    EXPECT_EQ(wire(), Lines());
}

TEST_F(LibraryBrowserTest, BackGoesUpOneLevelAndKeepsItsRowsAndScrollPosition)
{
    // Two hundred artists make the list far longer than the 320-pixel dialog, so there is
    // something to scroll. The names run from 1000 to 1199, all with four digits, so their order
    // as text is also their order as numbers.
    model.set([](LibraryModel &m) {
        for (int at = 0; at < 200; at++)
            putInto(m, {song("many/" + std::to_string(at) + ".ogg", "T",
                             "Artist " + std::to_string(1000 + at), "A", "", "", 1)});
    });
    browser->show();
    settle();
    browser->dialog()->resize(240, 320);
    browser->dialog()->show();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int scroll = list->verticalScrollBar()->value();
    // At position 0 the check after Back would pass even if the scroll position were lost.
    ASSERT_GT(scroll, 0);
    sideWire();
    openRow(QStringLiteral("Artist 1100"));
    EXPECT_EQ(browser->dialog()->titleLine->text(), QStringLiteral("Artist 1100"));
    browser->back();
    settle();
    EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
    // One line for going down and none for coming back: the artists' rows are kept and not read
    // again.
    EXPECT_EQ(reads(), Lines({"find \"artist\" \"Artist 1100\""}));
    EXPECT_FALSE(browser->dialog()->backButton->isEnabled());
}

TEST_F(LibraryBrowserTest, GenresLeadToTheirArtistsAndTheirAlbums)
{
    browser->chooseTab(LibraryDialog::GenresTab);
    settle();
    EXPECT_EQ(rowTexts(list), QStringList({"Jazz", "Rock"}));
    openRow(QStringLiteral("Jazz"));
    EXPECT_EQ(rowTexts(list), QStringList({"Emma Cole"}));
    openRow(QStringLiteral("Emma Cole"));
    EXPECT_EQ(rowTexts(list).size(), 4);
    // The filter grows with the depth: the genre narrows the artists, then genre and artist
    // together narrow the songs. Under Jazz, Emma Cole still has her four album rows, as all her
    // songs are of that genre.
    EXPECT_EQ(reads(), Lines({"list genre", "list artist \"genre\" \"Jazz\"",
                              "find \"genre\" \"Jazz\" \"artist\" \"Emma Cole\""}));
}

TEST_F(LibraryBrowserTest, FoldersListTheServersFoldersFromItsRoot)
{
    browser->chooseTab(LibraryDialog::FoldersTab);
    settle();
    EXPECT_EQ(rowTexts(list), QStringList({"beta", "charlie", "emile", "emma", "zebra"}));
    openRow(QStringLiteral("emile"));
    // Songs in a folder are shown by title without the track number that the album page puts in
    // front. "Un" lasts 61 seconds, hence 1:01 below.
    EXPECT_EQ(rowTexts(list), QStringList({"Deux", "Un"}));
    EXPECT_EQ(rowData(list, 1, LibraryRowDelegate::endTextRole), QStringLiteral("1:01"));
    EXPECT_EQ(reads(), Lines({"lsinfo \"\"", "lsinfo \"emile\""}));
}

// One action on one row: how to get to the row, what to do with it, and what the main connection
// and the model must then show.
struct ActionCase {
    const char *name;
    int tab;
    // Rows opened one after the other, from the tab's first level, before the row is looked up;
    // empty when the row is on that level.
    std::vector<QString> path;
    QString row;
    int action;
    // -1: nothing is current.
    int current;
    // The exact lines in their order. Since nothing is dropped from the main connection after
    // SetUp(), they also show that the way to the row sent nothing there.
    Lines mainLines;
    std::vector<std::string> queue;
    // The position that is current afterwards. Songs put behind the current one leave it as it
    // was; Play now moves it to the first new song.
    int playing;
};

class LibraryActionTest : public LibraryBrowserTest,
                          public ::testing::WithParamInterface<ActionCase>
{
};

TEST_P(LibraryActionTest, SendsItsLinesAndPutsTheSongsInPlace)
{
    const ActionCase &c = GetParam();
    // Both sides must agree: the browser works out the place to insert from currentPos, while the
    // server moves and plays by its own current.
    currentPos = c.current;
    model.set([&](LibraryModel &m) { m.current = c.current; });
    // SetUp() has already opened the artists, so only the other tabs need choosing.
    if (c.tab != LibraryDialog::ArtistsTab) {
        browser->chooseTab(c.tab);
        settle();
    }
    for (const QString &step : c.path)
        openRow(step);
    sideWire();
    const int row = rowOf(c.row);
    ASSERT_GE(row, 0);
    QSignalSpy done(browser, &LibraryBrowser::succeeded);
    browser->rowAction(row, c.action);
    settle();
    EXPECT_EQ(wire(), c.mainLines);
    EXPECT_EQ(model.read(model.queue), c.queue);
    EXPECT_EQ(model.read(model.current), c.playing);
    // One report for the whole action, even where a folder takes two command lists to play.
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(session->isReady());
}

// Position 1 is current, so the two songs go to 2 and 3 in track order, though the library holds
// them the other way round. The play goes by id, 200 being the first that the model gives out.
const Lines playAlbum = {"command_list_ok_begin", "addid \"emile/1.ogg\" \"2\"",
                         "addid \"emile/2.ogg\" \"3\"", "command_list_end", "playid \"200\""};

// A single song's place can be given with addid, but a folder is added whole at the end, between
// two status commands that tell the queue's length before and after. In PlayNowFolder it grows
// from 3 to 5, so the new songs are 3:5, the end not included; with position 0 current they move
// to 1 and play there. In PlayNextFolder position 2 of three songs is current, so the end is
// already the right place and no move follows. With nothing current, songs are added without a
// position.
INSTANTIATE_TEST_SUITE_P(
    Actions, LibraryActionTest,
    ::testing::Values(
        ActionCase{"PlayNowAlbum",
                   LibraryDialog::ArtistsTab,
                   {"Émile Roux"},
                   "Chansons",
                   LibraryDialog::PlayNow,
                   1,
                   playAlbum,
                   {"q/0.ogg", "q/1.ogg", "emile/1.ogg", "emile/2.ogg", "q/2.ogg"},
                   2},
        ActionCase{"PlayNextAlbum",
                   LibraryDialog::ArtistsTab,
                   {"Émile Roux"},
                   "Chansons",
                   LibraryDialog::PlayNext,
                   1,
                   {"command_list_ok_begin", "addid \"emile/1.ogg\" \"2\"",
                    "addid \"emile/2.ogg\" \"3\"", "command_list_end"},
                   {"q/0.ogg", "q/1.ogg", "emile/1.ogg", "emile/2.ogg", "q/2.ogg"},
                   1},
        ActionCase{"AddAlbum",
                   LibraryDialog::ArtistsTab,
                   {"Émile Roux"},
                   "Chansons",
                   LibraryDialog::Add,
                   1,
                   {"command_list_ok_begin", "addid \"emile/1.ogg\"", "addid \"emile/2.ogg\"",
                    "command_list_end"},
                   {"q/0.ogg", "q/1.ogg", "q/2.ogg", "emile/1.ogg", "emile/2.ogg"},
                   1},
        ActionCase{"PlayNowArtistInAlbumOrder",
                   LibraryDialog::ArtistsTab,
                   {},
                   "Beta Trio",
                   LibraryDialog::PlayNow,
                   0,
                   {"command_list_ok_begin", "addid \"beta/t0.ogg\" \"1\"",
                    "addid \"beta/t1.ogg\" \"2\"", "addid \"beta/t2.ogg\" \"3\"",
                    "command_list_end", "playid \"200\""},
                   {"q/0.ogg", "beta/t0.ogg", "beta/t1.ogg", "beta/t2.ogg", "q/1.ogg", "q/2.ogg"},
                   1},
        ActionCase{"PlayNowWithNothingCurrentPlaysAtTheEnd",
                   LibraryDialog::ArtistsTab,
                   {},
                   "Charlie Fox",
                   LibraryDialog::PlayNow,
                   -1,
                   {"command_list_ok_begin", "addid \"charlie/1.ogg\"", "command_list_end",
                    "playid \"200\""},
                   {"q/0.ogg", "q/1.ogg", "q/2.ogg", "charlie/1.ogg"},
                   3},
        ActionCase{"PlayNextSong",
                   LibraryDialog::ArtistsTab,
                   {"Émile Roux", "Chansons"},
                   "2. Deux",
                   LibraryDialog::PlayNext,
                   2,
                   {"command_list_ok_begin", "addid \"emile/2.ogg\" \"3\"", "command_list_end"},
                   {"q/0.ogg", "q/1.ogg", "q/2.ogg", "emile/2.ogg"},
                   2},
        ActionCase{"AddGenre",
                   LibraryDialog::GenresTab,
                   {},
                   "Jazz",
                   LibraryDialog::Add,
                   1,
                   {"command_list_ok_begin", "addid \"emma/4.ogg\"", "addid \"emma/1.ogg\"",
                    "addid \"emma/2.ogg\"", "addid \"emma/3.ogg\"", "command_list_end"},
                   {"q/0.ogg", "q/1.ogg", "q/2.ogg", "emma/4.ogg", "emma/1.ogg", "emma/2.ogg",
                    "emma/3.ogg"},
                   1},
        ActionCase{"PlayNowFolder",
                   LibraryDialog::FoldersTab,
                   {},
                   "emile",
                   LibraryDialog::PlayNow,
                   0,
                   {"command_list_ok_begin", "status", "add \"emile\"", "status",
                    "command_list_end", "command_list_ok_begin", "move \"3:5\" \"1\"", "play \"1\"",
                    "command_list_end"},
                   {"q/0.ogg", "emile/2.ogg", "emile/1.ogg", "q/1.ogg", "q/2.ogg"},
                   1},
        ActionCase{
            "PlayNextFolder",
            LibraryDialog::FoldersTab,
            {},
            "emile",
            LibraryDialog::PlayNext,
            2,
            {"command_list_ok_begin", "status", "add \"emile\"", "status", "command_list_end"},
            {"q/0.ogg", "q/1.ogg", "q/2.ogg", "emile/2.ogg", "emile/1.ogg"},
            2},
        ActionCase{"AddFolder",
                   LibraryDialog::FoldersTab,
                   {},
                   "emile",
                   LibraryDialog::Add,
                   1,
                   {"add \"emile\""},
                   {"q/0.ogg", "q/1.ogg", "q/2.ogg", "emile/2.ogg", "emile/1.ogg"},
                   1}),
    [](const ::testing::TestParamInfo<ActionCase> &info) { return std::string(info.param.name); });

TEST_F(LibraryBrowserTest, TheAlbumPagesButtonsActOnTheWholeAlbum)
{
    // The button must send the very lines that Play now on the album's row sends one level up, so
    // both tests compare with playAlbum.
    openRow(QStringLiteral("Émile Roux"));
    openRow(QStringLiteral("Chansons"));
    wire();
    browser->dialog()->playNowButton->click();
    settle();
    EXPECT_EQ(wire(), playAlbum);
    EXPECT_EQ(model.read(model.current), 2);
}

// Runs `act`, which asks for a stored playlist, and chooses the first one offered, once
// the offered names have been checked against `offered`.
void chooseFirstPlaylist(const std::function<void()> &act, const QStringList &offered)
{
    // The choice is a modal dialog, which may hold up act() in an event loop of its own. So the
    // answer comes from a timer started beforehand, which also fires inside such a loop. The first
    // row is activated, so at least one name has to be offered.
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *choice = qobject_cast<PlaylistChoiceDialog *>(QApplication::activeModalWidget());
        if (choice == nullptr)
            return;
        // Stopped before the row is activated, so that no later tick can answer the same dialog a
        // second time.
        poll.stop();
        EXPECT_EQ(rowTexts(choice->nameList), offered);
        emit choice->nameList->itemActivated(choice->nameList->item(0));
        answered = true;
    });
    poll.start();
    act();
    // Covers the case where act() returns before the dialog is up. If none ever comes, this check
    // fails. The timer ends with this function, so its references to the locals do not outlive
    // them.
    EXPECT_TRUE(runUntil([&] { return answered; }));
}

TEST_F(LibraryBrowserTest, AddToPlaylistOffersTheStoredOnesAndANewName)
{
    model.set([](LibraryModel &m) { m.playlists["road trip"] = {"q/0.ogg"}; });
    openRow(QStringLiteral("Émile Roux"));
    sideWire();
    chooseFirstPlaylist(
        [this] {
            browser->rowAction(rowOf(QStringLiteral("Chansons")), LibraryDialog::AddToPlaylist);
        },
        {"road trip"});
    settle();
    EXPECT_EQ(reads(), Lines({"listplaylists"}));
    // One playlistadd for each song, in track order, within a single command list. The song
    // already in the playlist stays in front.
    EXPECT_EQ(wire(), Lines({"command_list_ok_begin", "playlistadd \"road trip\" \"emile/1.ogg\"",
                             "playlistadd \"road trip\" \"emile/2.ogg\"", "command_list_end"}));
    EXPECT_EQ(model.read(model.playlists)["road trip"],
              std::vector<std::string>({"q/0.ogg", "emile/1.ogg", "emile/2.ogg"}));
    // The queue is left alone.
    EXPECT_EQ(model.read(model.queue).size(), 3u);
}

TEST_F(LibraryBrowserTest, AFolderGoesToAPlaylistAsTheSongsBelowIt)
{
    // The folder inside emile is there to show that the songs are collected at every depth, not
    // just from the folder's own listing.
    model.set([](LibraryModel &m) {
        m.playlists["mix"] = {};
        putInto(m, {song("emile/live/3.ogg", "Trois", "Émile Roux", "Live", "", "3", 70)});
    });
    browser->chooseTab(LibraryDialog::FoldersTab);
    settle();
    sideWire();
    chooseFirstPlaylist(
        [this] {
            browser->rowAction(rowOf(QStringLiteral("emile")), LibraryDialog::AddToPlaylist);
        },
        {"mix"});
    settle();
    // The songs are gathered first, folder by folder, and the playlists' names are asked for only
    // then.
    EXPECT_EQ(reads(), Lines({"lsinfo \"emile\"", "lsinfo \"emile/live\"", "listplaylists"}));
    // The folder's own songs come before those of the folder inside it. They are not put in track
    // order as an album's are: 2.ogg stays ahead of 1.ogg.
    EXPECT_EQ(model.read(model.playlists)["mix"],
              std::vector<std::string>({"emile/2.ogg", "emile/1.ogg", "emile/live/3.ogg"}));
    EXPECT_TRUE(session->isReady());
}

TEST_F(LibraryBrowserTest, ARefusalKeepsTheConnectionAndAnUnknownCommandHidesItsEntry)
{
    QSignalSpy notices(browser, &LibraryBrowser::notice);
    QSignalSpy availability(browser, &LibraryBrowser::availabilityChanged);
    model.set([](LibraryModel &m) {
        m.refusals["playlistadd"] = {5, "unknown command \"playlistadd\""};
    });
    openRow(QStringLiteral("Émile Roux"));
    // Calls the inserter directly, with a playlist already named, so no dialog has to be answered.
    browser->inserter()->addToPlaylist(QStringLiteral("mix"), {"emile/1.ogg"}, QByteArray(),
                                       QStringLiteral("\"Un\""));
    settle();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("unknown command")));
    // The refusal as an unknown command is remembered: adding to playlists is no longer offered on
    // this connection.
    EXPECT_FALSE(browser->inserter()->canAddToPlaylists());

    // Mopidy's "Not implemented" for the artists' list turns the browser off.
    model.set([](LibraryModel &m) { m.refusals["list"] = {0, "Not implemented"}; });
    // Choosing the tab that is already open reads its list again, which is what brings the new
    // refusal about.
    browser->chooseTab(LibraryDialog::ArtistsTab);
    settle();
    // The spy has watched from the start, so a count of 1 also shows that the refused playlistadd
    // did not turn the whole browser off.
    ASSERT_EQ(availability.count(), 1);
    EXPECT_FALSE(availability.at(0).at(0).toBool());
    EXPECT_TRUE(browser->dialog()->statusText().contains(QStringLiteral("Not implemented")));
    EXPECT_TRUE(session->isReady());
    // What a server cannot do is remembered for one connection only. The model still refuses both
    // commands here, so it is connectionChanged() that makes them available again, not a new
    // answer.
    reconnectSession();
    browser->connectionChanged(QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(browser->isAvailable());
    EXPECT_TRUE(browser->inserter()->canAddToPlaylists());
}

TEST_F(LibraryBrowserTest, AlbumsShowTheirCoversReadInChunksOnceAndThenFromTheCache)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The bounds below reckon with chunks of 100 bytes, so a larger picture is needed to make the
    // reading take more than one.
    ASSERT_GT(png.size(), 100);
    model.set([&](LibraryModel &m) { m.covers["emma"] = png.toStdString(); });
    QTemporaryDir folder;
    CoverCache cache(folder.path());
    browser->setCoverCache(&cache);
    browser->connectionChanged(QStringLiteral("127.0.0.1:1"));

    openRow(QStringLiteral("Emma Cole"));
    // The covers arrive after the rows, over several answers, so the test keeps settling until no
    // row is without an icon.
    ASSERT_TRUE(runUntil([this] {
        settle();
        for (int row = 0; row < list->count(); row++)
            if (list->item(row)->data(Qt::DecorationRole).value<QIcon>().isNull())
                return false;
        return true;
    }));
    // Every album of the folder shares its cover: read once, in chunks, on the side
    // connection only.
    EXPECT_TRUE(cache.contains(QStringLiteral("127.0.0.1:1|folder|emma")));
    EXPECT_EQ(wire(), Lines());
    const int reads = model.read(model.albumArtRequests);
    // Rounded up: a picture of 250 bytes would need (250 + 99) / 100 = 3 requests. Fewer than that
    // cannot hold the picture; the upper bound is four times as many, for the four album rows.
    EXPECT_GE(reads, (png.size() + 99) / 100);
    EXPECT_LE(reads, 4 * ((png.size() + 99) / 100));

    browser->back();
    settle();
    openRow(QStringLiteral("Emma Cole"));
    ASSERT_TRUE(runUntil(
        [this] { return !list->item(0)->data(Qt::DecorationRole).value<QIcon>().isNull(); }));
    // Opening the artist again shows the icon without one more albumart request, so the picture
    // came from what was kept.
    EXPECT_EQ(model.read(model.albumArtRequests), reads);
    EXPECT_TRUE(session->isReady());
}

TEST_F(LibraryBrowserTest, AResetForgetsTheLevelsAndStartsAtTheArtists)
{
    browser->dialog()->show();
    openRow(QStringLiteral("Emma Cole"));
    model.set([](LibraryModel &m) {
        m.songs.clear();
        m.songs.push_back({"o/1.ogg", "One", "Other", "O"});
    });
    // The library was exchanged while an artist's albums were open. No show() follows, so reset()
    // itself has to drop the old level and read the artists anew.
    browser->reset();
    settle();
    EXPECT_EQ(rowTexts(list), QStringList({"Other"}));
    EXPECT_FALSE(browser->dialog()->backButton->isEnabled());

    // A connection to another server than the last starts over too; the same one does not.
    browser->connectionChanged(QStringLiteral("127.0.0.1:1"));
    openRow(QStringLiteral("Other"));
    browser->connectionChanged(QStringLiteral("127.0.0.1:1"));
    settle();
    // The same address leaves the open level alone: these are still the albums of "Other". Another
    // port on the same host counts as another server and leads back to the artists.
    EXPECT_EQ(rowTexts(list), QStringList({"O"}));
    browser->connectionChanged(QStringLiteral("127.0.0.1:2"));
    settle();
    EXPECT_EQ(rowTexts(list), QStringList({"Other"}));
}

TEST_F(LibraryBrowserTest, AHeldRowOffersTheFourActionsAndTheLettersJump)
{
    QStringList entries;
    for (QAction *action : browser->dialog()->rowMenu->menu()->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, QStringList({"Play now", "Play next", "Add", "Add to playlist…"}));
    bool picked = false;
    QTimer poll;
    poll.setInterval(10);
    // The letters' dialog is found by its title among the visible windows. As with the playlists,
    // a timer works it, since the click on the letters' button may not return until the dialog is
    // closed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowTitle() != QStringLiteral("Jump to a letter"))
                continue;
            poll.stop();
            QStringList letters;
            QPushButton *zed = nullptr;
            for (QPushButton *button : top->findChildren<QPushButton *>()) {
                letters.append(button->text());
                if (button->text() == QStringLiteral("Z"))
                    zed = button;
            }
            EXPECT_TRUE(letters.contains(QStringLiteral("E")));
            // A failure here leaves only the timer's function. The timer has stopped and picked
            // stays false, so the wait below fails as well.
            ASSERT_NE(zed, nullptr);
            zed->click();
            picked = true;
        }
    });
    poll.start();
    browser->dialog()->lettersButton->click();
    ASSERT_TRUE(runUntil([&] { return picked; }));
    EXPECT_EQ(list->currentRow(), rowOf(QStringLiteral("Zebra Crossing")));
}

TEST(BrowserOrderTest, LettersLeaveAccentsAndCaseAside)
{
    // Spaces and quotes in front are skipped and the accent is dropped, so the quoted "Öl" goes
    // under O. A name that starts with a digit, or an empty one, goes under "#".
    EXPECT_EQ(BrowserOrder::letterOf(QStringLiteral("émile")), QStringLiteral("E"));
    EXPECT_EQ(BrowserOrder::letterOf(QStringLiteral("  \"Öl\"")), QStringLiteral("O"));
    EXPECT_EQ(BrowserOrder::letterOf(QStringLiteral("2Pac")), QStringLiteral("#"));
    EXPECT_EQ(BrowserOrder::letterOf(QString()), QStringLiteral("#"));
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets need an application object before the first is made, so this program has its own
    // main(). The object lives until all tests have run; argc and argv must stay valid that long,
    // as Qt keeps referring to them.
    QtopiaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
