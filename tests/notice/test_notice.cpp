// The notice that says why korvo is not connected: its texts, its place, Retry, and when it
// goes away.
#include "tests/app/mainwidget_fixture.h"

#include <QLayout>
#include <QTest>

#include "platform/platformwindow.h"
#include "platform/softkeybar.h"
#include "views/noticebar.h"

namespace
{

// How one attempt fails, and the notice it must give. "ADDRESS" in the text stands for
// 127.0.0.1 and the fake server's port.
struct FailureCase {
    const char *name;
    // Scripts the server (or leaves it unstarted) and returns the host and port to try.
    std::function<std::pair<QString, int>(FakeServer &)> setUp;
    QString notice;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

std::pair<QString, int> local(FakeServer &server)
{
    server.start();
    return {QStringLiteral("127.0.0.1"), server.port()};
}

// The default time-out, named, and a longer one suggested.
const QString timeoutNotice = QStringLiteral(
    "ADDRESS did not answer within 1 s. A slow server may need a longer time-out: Menu, "
    "Options, Server time-out");

const FailureCase failureCases[] = {
    {"RefusedPort",
     [](FakeServer &) {
         return std::make_pair(QStringLiteral("127.0.0.1"), FakeServer::unusedPort());
     },
     "Cannot reach ADDRESS: connection refused"},
    {"SilentServer", [](FakeServer &s) { return local(s.hold()); }, timeoutNotice},
    {"UnknownHost",
     [](FakeServer &) { return std::make_pair(QStringLiteral("nonexistent.invalid"), 6600); },
     "No server named nonexistent.invalid"},
    {"PortZero", [](FakeServer &) { return std::make_pair(QStringLiteral("127.0.0.1"), 0); },
     "0 is not a port number: use 1 to 65535"},
    {"PortAboveTheRange",
     [](FakeServer &) { return std::make_pair(QStringLiteral("127.0.0.1"), 99999); },
     "99999 is not a port number: use 1 to 65535"},
    {"NotAnMpdServer",
     [](FakeServer &s) { return local(s.greet("HTTP/1.0 400 Bad Request\n").hold()); },
     "ADDRESS is not an MPD server"},
    {"ClosedBeforeTheGreeting", [](FakeServer &s) { return local(s.closeConnection()); },
     "ADDRESS closed the connection without greeting"},
    {"LostWhileConnected", [](FakeServer &s) { return local(s.greet().closeConnection()); },
     "The connection to ADDRESS was lost"},
    {"NoAnswerWhileConnected", [](FakeServer &s) { return local(s.greet().stopReading()); },
     timeoutNotice},
    {"ServerRefusal",
     [](FakeServer &s) {
         return local(s.greet().answer("status\n", "ACK [5@0] {status} not today, 100%1\n").hold());
     },
     "ADDRESS refused: not today, 100%1"},
    {"UnreadableAnswer",
     [](FakeServer &s) { return local(s.greet().answer("status\n", "volume:50\nOK\n").hold()); },
     "ADDRESS sent an answer that cannot be read"},
    {"OverlongLine",
     [](FakeServer &s) {
         return local(s.greet().answer("status\n", "volume: " + std::string(50000, '5')).hold());
     },
     "ADDRESS sent a line too long to read"},
};

class NoticeTest : public MainWidgetTest
{
protected:
    NoticeBar *noticeBar() const { return widget->findChild<NoticeBar *>(); }

    bool retryOffered() const
    {
        NoticeBar *bar = noticeBar();
        return bar != nullptr && bar->retryButton->isVisibleTo(widget.get());
    }
};

class NoticeTextTest : public NoticeTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(NoticeTextTest, SaysWhyInWordsWithTheAddress)
{
    const FailureCase &c = GetParam();
    FakeServer peer;
    const auto address = c.setUp(peer);
    storeServer(address.first, address.second);
    createAndConnect();

    QString expected = c.notice;
    expected.replace("ADDRESS", QStringLiteral("127.0.0.1:%1").arg(address.second));
    EXPECT_EQ(noticeText().toStdString(), expected.toStdString());
    EXPECT_TRUE(retryOffered());
    // The label keeps saying "Not connected" beside it.
    EXPECT_EQ(panel->infoLabel->text().toStdString(), "Not connected");
    EXPECT_FALSE(isConnected());
}

INSTANTIATE_TEST_SUITE_P(Failures, NoticeTextTest, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(NoticeTest, ASilentServerIsNamedWithTheTimeOutThatTheSettingsGave)
{
    FakeServer peer;
    const auto address = local(peer.hold());
    storeServer(address.first, address.second);
    QSettings().setValue("Connection/timeout", 0.2);
    createAndConnect();
    EXPECT_EQ(noticeText(),
              QStringLiteral("127.0.0.1:%1 did not answer within 0.2 s. A slow server may need a "
                             "longer time-out: Menu, Options, Server time-out")
                  .arg(address.second));
}

TEST_F(NoticeTest, ConnectingShowsNoNotice)
{
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    EXPECT_EQ(noticeText().toStdString(), "");
}

TEST_F(NoticeTest, RetryConnectsAndTheNoticeGoesAway)
{
    // The first attempt meets a server that is not ready; the second one connects.
    server.greet("HTTP/1.0 503 Service Unavailable\n").nextConnection().greet().serveTable();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    ASSERT_FALSE(isConnected());
    ASSERT_NE(noticeText().toStdString(), "");

    NoticeBar *bar = noticeBar();
    // A target for a finger, not only for a mouse.
    EXPECT_GE(bar->retryButton->minimumHeight(), 40);
    EXPECT_EQ(bar->retryButton->text(), "Retry");
    output.start();
    QTest::mouseClick(bar->retryButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(output.stopLines(),
              (std::vector<std::string>{"Trying to connect...", "Connect()", "Connected==1"}));
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(noticeText().toStdString(), "");
}

TEST_F(NoticeTest, DisconnectRemovesTheNotice)
{
    storeServer("127.0.0.1", FakeServer::unusedPort());
    createAndConnect();
    ASSERT_NE(noticeText().toStdString(), "");
    output.start();
    widget->doDisconnect();
    // Already disconnected: Disconnect prints nothing, as before, and only clears the notice.
    EXPECT_EQ(output.stop(), "");
    EXPECT_EQ(noticeText().toStdString(), "");
}

TEST_F(NoticeTest, OtherNoticesComeAndGoOnRequest)
{
    startTableServer();
    createAndConnect();
    widget->showNotice("This server has no volume control");
    EXPECT_EQ(noticeText().toStdString(), "This server has no volume control");
    EXPECT_FALSE(retryOffered());
    // Texts are plain: markup from a server is shown as it is.
    widget->showNotice("<b>bold</b>", true);
    EXPECT_EQ(noticeBar()->textLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(retryOffered());
    widget->clearNotice();
    EXPECT_EQ(noticeText().toStdString(), "");
    EXPECT_TRUE(isConnected());
}

// The notice takes room below the panel, above the soft keys, and hands it back when it
// goes; the panel keeps its widgets in their order.
TEST_F(NoticeTest, SitsBetweenThePanelAndTheSoftKeys)
{
    startTableServer();
    createWidget();
    QWidget *mainWidget = widget.get();
    auto childrenOf = [](QWidget *w) {
        std::vector<QObject *> list;
        for (QObject *child : w->children())
            list.push_back(child);
        return list;
    };
    const std::vector<QObject *> panelChildren = childrenOf(panel);
    PlatformWindow window(mainWidget);
    window.resize(320, 480);
    window.show();
    QCoreApplication::processEvents();
    const int fullHeight = panel->height();

    widget->showNotice(QStringLiteral("A notice long enough to need a second line on a narrow "
                                      "phone screen, as a time-out's notice does"),
                       true);
    QCoreApplication::processEvents();
    NoticeBar *bar = noticeBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect panelArea(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    const QRect noticeArea(bar->mapTo(&window, QPoint(0, 0)), bar->size());
    const QRect keysArea(window.softKeyBar()->mapTo(&window, QPoint(0, 0)),
                         window.softKeyBar()->size());
    EXPECT_LE(panelArea.bottom(), noticeArea.top());
    EXPECT_LE(noticeArea.bottom(), keysArea.top());
    EXPECT_EQ(noticeArea.width(), mainWidget->width());
    EXPECT_EQ(panel->height() + bar->height(), fullHeight);
    // Every word of the text fits: the label is as tall as its wrapped text needs.
    EXPECT_GE(bar->textLabel->height(), bar->textLabel->heightForWidth(bar->textLabel->width()));
    EXPECT_EQ(childrenOf(panel), panelChildren);

    widget->clearNotice();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(panel->height(), fullHeight);
    window.releaseMainWidget();
}

} // namespace
