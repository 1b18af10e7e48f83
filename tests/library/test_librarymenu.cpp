// The library as the window wires it: Search and Playlists from the menu, the collection's
// Add all, the reads on the side connection and the changes on the main one, the current
// song from the ticks, a fresh start at each connect, and refusals in the window's notice.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "controller/library/librarymenu.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "platform/qsoftmenubar.h"
#include "tests/app/libraryserver.h"
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/menuentries.h"
#include "views/collectiondialog.h"
#include "views/playlistsdialog.h"
#include "views/searchdialog.h"

namespace
{

using Lines = std::vector<std::string>;

// The fixture answers the window from two sources: the ticks' commands get replies held as
// strings, and every other command goes to a model with songs, queue and playlists. A test
// connects the window, works the menu, a dialog or a flow, lets things settle, and compares the
// lines that reached the main and the side connections. Taking lines also removes them, so a test
// first empties the wire it is about to measure.
class LibraryMenuTest : public MainWidgetTest
{
protected:
    void SetUp() override
    {
        MainWidgetTest::SetUp();
        model.set([](LibraryModel &m) {
            m.songs = {{"x/blue/1.ogg", "Blue Moon", "Artist X", "Blue"},
                       {"x/blue/2.ogg", "Moonlight", "Artist X", "Blue"},
                       {"y/1.ogg", "Sunrise", "Artist Y", "Day"}};
            m.queue = {"a.mp3", "b.mp3", "c.mp3"};
            m.queueIds = {10, 11, 12};
            m.nextId = 50;
            m.playlists["road trip"] = {"y/1.ogg"};
        });
        // The ticks start with the second of three songs as current. The play-next test builds on
        // this: the current song is at position 1, so it expects the new one at position 2.
        setPolling(statusAnswer("play", 1, 10, 200, 1), currentSongAnswer(threeSongs()[1], 1));
        library = std::make_unique<ParallelServer>(
            [this](int connection, const std::string &line) { return answer(connection, line); },
            "OK MPD 0.23.0\n");
        library->start();
        storeServer("127.0.0.1", library->port());
    }

    void TearDown() override
    {
        MainWidgetTest::TearDown();
        // Members are destroyed in reverse order of declaration, so pollingMutex and the two
        // replies would go before library. Resetting it here ends the server while everything its
        // handler uses still exists, and after the base has finished with the window.
        library.reset();
    }

    // What the ticks read: the status and the current song.
    void setPolling(const std::string &status, const std::string &current)
    {
        // Both strings change under one lock, so the handler cannot read a half-written reply.
        // Status and current song are still two separate commands, so one tick may get the old
        // status and the new song; tests wait for the view to follow.
        std::lock_guard<std::mutex> lock(pollingMutex);
        statusReply = status;
        currentReply = current;
    }

    std::string answer(int connection, const std::string &line)
    {
        (void)connection;
        {
            // The lock covers only the fixed replies and is released before the model gets the
            // line. The comparison is exact: playlistinfo with any other argument goes to the
            // model.
            std::lock_guard<std::mutex> lock(pollingMutex);
            if (line == "status")
                return statusReply;
            if (line == "currentsong")
                return currentReply;
            if (line == "playlistinfo \"-1\"")
                return playlistAnswer(threeSongs());
        }
        return model.handle(connection, line);
    }

    // A failed ASSERT leaves only this method, not the test that called it; menuPart is then still
    // null. Three entries in the view show that the queue has been read, so later lines belong to
    // the test's own steps.
    void connectWindow()
    {
        createAndConnect();
        ASSERT_TRUE(isConnected());
        ASSERT_TRUE(waitUntil([this] { return panel->playlistView->count() == 3; }));
        settle();
        menuPart = widget->findChild<LibraryMenu *>();
        ASSERT_NE(menuPart, nullptr);
    }

    QAction *entry(const char *text) const
    {
        for (QAction *action : softMenuEntries(panel))
            if (action->text() == QLatin1String(text))
                return action;
        // A fatal assertion needs a function returning void, so the missing entry is recorded as a
        // plain failure and null is returned.
        ADD_FAILURE() << "no menu entry " << text;
        return nullptr;
    }

    // A connection is the main one when it polls; every other is a side connection.
    bool isMain(int connection) const
    {
        // Looking with lines() leaves the record in place, so taken() can still collect it
        // afterwards.
        const Lines lines = library->lines(connection);
        return std::find(lines.begin(), lines.end(), "status") != lines.end();
    }

    // The lines besides the ticks' of the main connections, or the lines of the side ones,
    // since the last call. The reads of the current song's cover, which share the side
    // connection, are the covers' tests' concern and left out.
    Lines taken(bool main)
    {
        Lines lines;
        for (int connection = 1; connection <= library->connections(); connection++) {
            // Connections of the other kind keep their lines: mainWire() does not empty the side
            // ones. A test that expects silence on both has to take both.
            if (isMain(connection) != main)
                continue;
            // rfind with position 0 can only match at the start, so it is a prefix test: a line
            // beginning "albumart " is dropped, while a search for the word albumart would stay.
            for (const std::string &line : library->take(connection))
                if (line != "status" && line != "currentsong" && line != "playlistinfo \"-1\"" &&
                    line.rfind("readpicture ", 0) != 0 && line.rfind("albumart ", 0) != 0)
                    lines.push_back(line);
        }
        return lines;
    }
    Lines mainWire() { return taken(true); }
    Lines sideWire() { return taken(false); }

    SearchDialog *openSearch()
    {
        entry("Search")->trigger();
        // The dialog is fetched after the trigger, and a null one is reported here but also
        // returned, so callers can stop with their own ASSERT.
        SearchDialog *dialog = menuPart->searchDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(waitUntil([dialog] { return dialog->isVisible(); }));
        }
        return dialog;
    }

    // Goes through the field and the Return key as a user would, so the dialog's own handling of
    // the text is covered too.
    void searchFor(SearchDialog *dialog, const QString &words)
    {
        dialog->searchField->setText(words);
        QTest::keyClick(dialog->searchField, Qt::Key_Return);
        settle();
    }

    LibraryModel model;
    std::unique_ptr<ParallelServer> library;
    // Borrowed from the window's children, not owned; null until connectWindow() has found it.
    LibraryMenu *menuPart = nullptr;
    // Guards statusReply and currentReply, which the test writes and the server's handler reads.
    std::mutex pollingMutex;
    std::string statusReply;
    std::string currentReply;
};

TEST_F(LibraryMenuTest, TheMenuOffersSearchAndPlaylistsAfterTheCollection)
{
    startTableServer();
    createWidget();
    QStringList texts;
    for (QAction *action : softMenuEntries(panel))
        texts.append(action->text());
    // indexOf gives -1 for a missing text, which the ASSERT stops. Taking four entries from there
    // also pins that nothing stands between them.
    const qsizetype collection = texts.indexOf(QStringLiteral("Collection"));
    ASSERT_GE(collection, 0);
    EXPECT_EQ(texts.mid(collection, 4),
              QStringList({"Collection", "Library", "Search", "Playlists"}));
}

TEST_F(LibraryMenuTest, ASearchReadsOnTheSideConnectionAndATapAddsOnTheMainOne)
{
    connectWindow();
    // Throws away what connecting sent, so the empty main wire expected below speaks for the
    // search alone.
    mainWire();
    output.start();
    SearchDialog *dialog = openSearch();
    ASSERT_NE(dialog, nullptr);
    // The field has the focus: typing starts at once.
    EXPECT_TRUE(waitUntil([dialog] { return dialog->searchField->hasFocus(); }));
    // The blanks around the word must not reach the server. Of the three songs "Blue Moon" and
    // "Moonlight" match, whatever the case, and "Sunrise" does not, hence two results.
    searchFor(dialog, QStringLiteral("  moon "));
    ASSERT_TRUE(waitUntil([dialog] { return dialog->resultList->count() == 2; }));
    EXPECT_EQ(sideWire(), Lines({"search any \"moon\""}));
    EXPECT_EQ(mainWire(), Lines());

    // Row 1 is the second match, "Moonlight", so the tap has to add x/blue/2.ogg.
    QTest::mouseClick(dialog->resultList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dialog->resultList->visualItemRect(dialog->resultList->item(1)).center());
    settle();
    EXPECT_EQ(mainWire(), Lines({"add \"x/blue/2.ogg\""}));
    EXPECT_EQ(sideWire(), Lines());
    // Neither connection's library commands say anything on standard output.
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(model.read(model.queue).back(), "x/blue/2.ogg");
}

TEST_F(LibraryMenuTest, PlayNextGoesAfterTheSongTheTicksShowAsCurrent)
{
    connectWindow();
    SearchDialog *dialog = openSearch();
    ASSERT_NE(dialog, nullptr);
    searchFor(dialog, QStringLiteral("sunrise"));
    ASSERT_EQ(menuPart->searchFlow()->resultCount(), 1);
    mainWire();
    menuPart->searchFlow()->playNext(0);
    settle();
    EXPECT_EQ(mainWire(), Lines({"addid \"y/1.ogg\" \"2\""}));

    // Stopped without a current song: the end of the queue is next.
    setPolling(statusAnswer("stop"), "OK\n");
    // The marked row disappears once a tick has brought the stopped status to the window. Calling
    // playNext() earlier could still use the old position 1.
    ASSERT_TRUE(waitUntil([this] { return markedRows().empty(); }));
    settle();
    menuPart->searchFlow()->playNext(0);
    settle();
    EXPECT_EQ(mainWire(), Lines({"addid \"y/1.ogg\""}));
}

TEST_F(LibraryMenuTest, PlaylistsOpenWithTheListReadOnTheSideConnection)
{
    connectWindow();
    mainWire();
    entry("Playlists")->trigger();
    PlaylistsDialog *dialog = menuPart->playlistsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([dialog] { return dialog->isVisible(); }));
    settle();
    EXPECT_EQ(dialog->names(), QStringList({"road trip"}));
    // Opening reads the names first and then the songs of the one playlist found. Loading, further
    // down, changes the queue and so belongs on the main connection.
    EXPECT_EQ(sideWire(), Lines({"listplaylists", "listplaylist \"road trip\""}));
    EXPECT_EQ(mainWire(), Lines());

    menuPart->playlistsFlow()->load(QStringLiteral("road trip"));
    settle();
    EXPECT_EQ(mainWire(), Lines({"load \"road trip\""}));
}

TEST_F(LibraryMenuTest, TheCollectionDialogAddsAHeldAlbumWhole)
{
    connectWindow();
    widget->showCollectionDialog();
    settle();
    auto *dialog = widget->findChild<CollectionDialog *>();
    ASSERT_NE(dialog, nullptr);
    mainWire();
    // Emitting the signal stands in for the hold, so only the path from the dialog to the server
    // is tested here.
    emit dialog->addAlbumRequested(QStringLiteral("Artist X"), QStringLiteral("Blue"));
    settle();
    EXPECT_EQ(mainWire(), Lines({"findadd \"artist\" \"Artist X\" \"album\" \"Blue\""}));
    const Lines queue = model.read(model.queue);
    // The queue had three songs, so the last two exist in any case; they must be the album's two,
    // in the model's order.
    EXPECT_EQ(Lines(queue.end() - 2, queue.end()), Lines({"x/blue/1.ogg", "x/blue/2.ogg"}));
}

TEST_F(LibraryMenuTest, ARefusalIsToldInTheNoticeAndTheConnectionStays)
{
    connectWindow();
    // Refusals are keyed by command name and carry a code and the server's words. With code 2 a
    // later search can still go out; the next test uses 5, after which the entries are off.
    model.set([](LibraryModel &m) { m.refusals["search"] = {2, "bad words"}; });
    SearchDialog *dialog = openSearch();
    ASSERT_NE(dialog, nullptr);
    searchFor(dialog, QStringLiteral("moon"));
    EXPECT_TRUE(dialog->statusText().contains(QStringLiteral("bad words")));
    EXPECT_EQ(widget->findChild<NoticeBar *>()->text(),
              QStringLiteral("The server refused the search: bad words"));
    EXPECT_TRUE(isConnected());

    // A song added afterwards takes the notice away.
    model.set([](LibraryModel &m) { m.refusals.clear(); });
    // The search is repeated because add(0) needs a result at index 0, and the refused one brought
    // none.
    searchFor(dialog, QStringLiteral("moon"));
    menuPart->searchFlow()->add(0);
    settle();
    EXPECT_EQ(widget->findChild<NoticeBar *>()->text(), QString());
    EXPECT_TRUE(isConnected());
}

TEST_F(LibraryMenuTest, AServerWithoutSearchTurnsTheEntryOffUntilTheNextConnect)
{
    connectWindow();
    model.set([](LibraryModel &m) {
        m.refusals["search"] = {5, "unknown command \"search\""};
        m.refusals["listplaylists"] = {5, "unknown command \"listplaylists\""};
    });
    // Both features are used once, so that each command has met its refusal before the entries are
    // looked at.
    searchFor(openSearch(), QStringLiteral("moon"));
    entry("Playlists")->trigger();
    settle();
    EXPECT_FALSE(entry("Search")->isEnabled());
    EXPECT_FALSE(entry("Playlists")->isEnabled());
    EXPECT_TRUE(isConnected());

    model.set([](LibraryModel &m) { m.refusals.clear(); });
    // Captures what disconnecting and connecting print; the text is dropped, not compared.
    output.start();
    widget->doDisconnect();
    settle();
    widget->doConnect();
    settle();
    output.stop();
    ASSERT_TRUE(isConnected());
    // Checked before any new search, so it is the connect itself that turns the entries on again.
    EXPECT_TRUE(entry("Search")->isEnabled());
    EXPECT_TRUE(entry("Playlists")->isEnabled());
    // Empties the side wire of the refused commands and of the reconnect, leaving only the new
    // search to compare.
    sideWire();
    searchFor(menuPart->searchDialog(), QStringLiteral("moon"));
    EXPECT_EQ(sideWire(), Lines({"search any \"moon\""}));
    EXPECT_EQ(menuPart->searchFlow()->resultCount(), 2);
}

} // namespace
