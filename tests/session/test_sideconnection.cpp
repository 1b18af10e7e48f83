// The session's side connection, against a fake server that serves it beside the main one:
// when it opens, what it sends and prints, how it ends, and that the main one never notices.
#include "tests/app/mainwidget_fixture.h"
#include "tests/app/requestreply.h"

#include <atomic>

#include "controller/session/connectionsettings.h"
#include "controller/session/link.h"

namespace
{

using Lines = std::vector<std::string>;

using SideReply = RequestReply;

class SideConnectionTest : public MainWidgetTest
{
protected:
    // A server that serves the main connection and every side connection from its table.
    void startServer(FakeServer::Handler side = FakeServer::Handler())
    {
        server.greet().serveTable().serveSideConnections(std::move(side));
        server.start();
        storeServer("127.0.0.1", server.port());
    }

    void connectWidget()
    {
        createAndConnect();
        ASSERT_TRUE(isConnected());
        sideLosses = 0;
        QObject::connect(widget->session(), &Session::sideLost, widget.get(),
                         [this](const LinkFailure &) { ++sideLosses; });
    }

    // Queues literal lines on the side connection.
    std::shared_ptr<SideReply> sideCommand(const QByteArray &lines)
    {
        return sendLines(*widget->session()->side(), lines);
    }

    int sideLosses = 0;
};

TEST_F(SideConnectionTest, OpensAtTheFirstRequestWithTheMainConnectionsAddressAndPassword)
{
    writeConnectionSettings({false, 1.0, QStringLiteral("secret")});
    server.setAnswer("stats", "artists: 3\nsongs: 9\nOK\n");
    startServer();
    connectWidget();
    // Connecting opens no side connection: nothing needs one yet.
    EXPECT_FALSE(server.waitForArrivals(2, 100));
    EXPECT_EQ(server.sideConnections(), 0);

    auto reply = sideCommand("stats\n");
    settle();
    ASSERT_TRUE(reply->ended);
    EXPECT_TRUE(reply->result.ok()) << reply->result.text.constData();
    EXPECT_EQ(reply->pairs, (Lines{"artists: 3", "songs: 9"}));
    EXPECT_EQ(server.sideConnections(), 1);
    EXPECT_EQ(server.sideReceivedLines(), (Lines{"password \"secret\"", "stats"}));

    // The next request takes the same connection.
    auto again = sideCommand("stats\n");
    settle();
    EXPECT_TRUE(again->result.ok());
    EXPECT_EQ(server.sideConnections(), 1);
    EXPECT_EQ(server.sideReceivedLines(), (Lines{"password \"secret\"", "stats", "stats"}));
    EXPECT_EQ(sideLosses, 0);
}

TEST_F(SideConnectionTest, BeforeTheMainConnectionIsReadyARequestFailsAndOpensNothing)
{
    startServer();
    createWidget();
    // The window's attempt has not begun yet: there is no main connection.
    auto early = sideCommand("stats\n");
    runAttempt();
    ASSERT_TRUE(isConnected());
    ASSERT_TRUE(early->ended);
    EXPECT_EQ(early->result.error, MpdErrGeneral);
    EXPECT_EQ(early->result.text.toStdString(), "no connection");
    EXPECT_FALSE(server.waitForArrivals(2, 100));
    EXPECT_EQ(server.sideConnections(), 0);

    // Once it is, the same request goes out.
    auto later = sideCommand("stats\n");
    settle();
    EXPECT_TRUE(later->result.ok());
    EXPECT_EQ(server.sideConnections(), 1);
}

TEST_F(SideConnectionTest, PrintsNothingEvenForSendersThatEcho)
{
    server.setAnswer("list artist", "Artist: A\nArtist: B\nOK\n");
    startServer();
    connectWidget();

    output.start();
    auto names = std::make_shared<Lines>();
    bool ended = false;
    widget->session()->side()->request(
        [](MpdConnection *conn) { mpdSendList(conn, MpdListArtists, nullptr); },
        [names](const MpdItem &item) {
            if (item.kind == MpdItemPair)
                names->push_back(item.value);
        },
        [&ended](const RequestResult &) { ended = true; });
    settle();
    EXPECT_EQ(output.stop(), "");
    EXPECT_TRUE(ended);
    EXPECT_EQ(*names, (Lines{"A", "B"}));
    EXPECT_EQ(server.sideReceivedLines(), (Lines{"list artist"}));
}

// A stored playlist with a name longer than a line may be (60,000 bytes) fails only the read
// that meets it: the other names come, and the side connection and the main one stay.
TEST_F(SideConnectionTest, ALineTooLongToReadFailsOnlyItsReadThere)
{
    server.setAnswer("listplaylists",
                     "playlist: A\nplaylist: " + std::string(60000, 'x') + "\nplaylist: B\nOK\n");
    server.setAnswer("ping", "OK\n");
    startServer();
    connectWidget();

    auto names = std::make_shared<Lines>();
    RequestResult first, second;
    widget->session()->side()->command(
        "listplaylists\n",
        [names](const MpdItem &item) {
            if (item.kind == MpdItemPair)
                names->push_back(item.value);
        },
        [&first](const RequestResult &result) { first = result; });
    widget->session()->side()->command("ping\n", nullptr,
                                       [&second](const RequestResult &result) { second = result; });
    settle();
    EXPECT_TRUE(first.lineTooLong);
    EXPECT_FALSE(first.ok());
    EXPECT_EQ(*names, (Lines{"A", "B"}));
    EXPECT_TRUE(second.ok()) << second.text.toStdString();
    EXPECT_EQ(sideLosses, 0);
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(server.sideReceivedLines(), (Lines{"listplaylists", "ping"}));
}

TEST_F(SideConnectionTest, TheMainConnectionsWireIsUnchangedWhileSideRequestsRun)
{
    // Each side request takes a while, so that the ticks run while side answers are awaited.
    startServer([](const std::string &line) -> std::string {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return line == "stats" ? "songs: 9\nOK\n" : "OK\n";
    });
    connectWidget();
    server.clearReceived();

    output.start();
    std::vector<std::shared_ptr<SideReply>> replies;
    for (int i = 0; i < 5; i++)
        replies.push_back(sideCommand("stats\n"));
    widget->updateStatus();
    panel->nextButton->click();
    settle();
    EXPECT_EQ(output.stop(), "");
    for (const auto &reply : replies)
        EXPECT_TRUE(reply->result.ok());
    // Only the tick's and the button's own lines; the timer may have added a tick of its own.
    const Lines lines = server.receivedLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"status", "currentsong"}));
    EXPECT_EQ(commandsBesidesPolling(), (Lines{"next"}));
    EXPECT_EQ(server.sideReceivedLines(), Lines(5, "stats"));
    EXPECT_TRUE(isConnected());
}

TEST_F(SideConnectionTest, ClosesWithTheMainConnection)
{
    startServer();
    connectWidget();
    sideCommand("stats\n");
    settle();
    ASSERT_EQ(server.openSideConnections(), 1);

    output.start();
    widget->doDisconnect();
    EXPECT_EQ(output.stopLines(), (Lines{"Disconnect()", "Connected==0"}));
    EXPECT_TRUE(server.waitSidesClosed());

    // A request while the main connection is down fails, and opens nothing.
    auto reply = sideCommand("stats\n");
    settle();
    ASSERT_TRUE(reply->ended);
    EXPECT_EQ(reply->result.text.toStdString(), "no connection");
    EXPECT_EQ(server.sideConnections(), 1);
}

TEST_F(SideConnectionTest, ClosesWhenAFailureEndsTheMainConnection)
{
    startServer();
    connectWidget();
    sideCommand("stats\n");
    settle();
    ASSERT_EQ(server.openSideConnections(), 1);

    server.setAnswer("status", FakeServer::closeReply);
    output.start();
    widget->updateStatus();
    settle();
    EXPECT_EQ(output.stopLines(),
              (Lines{"MPD connection error", " [error=17, errorCode=0, errorAt=0]",
                     " Reason: \"connection closed\"", "Disconnect()", "Connected==0"}));
    EXPECT_TRUE(server.waitSidesClosed());
    // The side connection's end is the main one's: it is not lost on its own.
    EXPECT_EQ(sideLosses, 0);
}

TEST_F(SideConnectionTest, ItsFailureIsToldAndLeavesTheMainConnectionAlone)
{
    std::atomic<int> statsSeen{0};
    startServer([&statsSeen](const std::string &line) -> std::string {
        // The first side connection goes away at its first request; later ones answer.
        if (line == "stats" && ++statsSeen == 1)
            return FakeServer::closeReply;
        return "OK\n";
    });
    connectWidget();
    server.clearReceived();

    output.start();
    auto lost = sideCommand("stats\n");
    settle();
    EXPECT_EQ(output.stop(), "");
    ASSERT_TRUE(lost->ended);
    EXPECT_FALSE(lost->result.ok());
    EXPECT_EQ(sideLosses, 1);
    EXPECT_TRUE(isConnected());
    EXPECT_TRUE(noticeText().isEmpty()) << noticeText().toStdString();

    // The main connection goes on as before, and the next side request opens a new one.
    widget->updateStatus();
    auto next = sideCommand("stats\n");
    settle();
    EXPECT_TRUE(isConnected());
    const Lines lines = server.receivedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"status", "currentsong"}));
    EXPECT_EQ(commandsBesidesPolling(), Lines());
    EXPECT_TRUE(next->result.ok());
    EXPECT_EQ(server.sideConnections(), 2);
    EXPECT_EQ(sideLosses, 1);
}

TEST_F(SideConnectionTest, ASideConnectionThatDoesNotGreetIsLostAlone)
{
    server.greet().serveTable().serveSideConnections(FakeServer::Handler(), "hello\n");
    server.start();
    storeServer("127.0.0.1", server.port());
    connectWidget();

    output.start();
    auto reply = sideCommand("stats\n");
    settle();
    EXPECT_EQ(output.stop(), "");
    ASSERT_TRUE(reply->ended);
    EXPECT_FALSE(reply->result.ok());
    EXPECT_EQ(sideLosses, 1);
    EXPECT_TRUE(isConnected());
}

} // namespace
