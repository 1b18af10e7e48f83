// The server password: sent right after the greeting, a refusal named, and never shown.
#include "tests/app/mainwidget_fixture.h"

#include "controller/session/connectionsettings.h"

namespace
{

using Lines = std::vector<std::string>;

// Quote and backslash show that the password is sent escaped.
const char password[] = "s3cret \"pass\\word\"";
// The line expected on the wire: the whole argument stands in quotes, and a backslash goes before
// each quote and backslash inside it, so pass\word arrives as pass\\word. It carries no line end,
// because receivedLines() is compared without one; the refusal script below adds it.
const char passwordLine[] = "password \"s3cret \\\"pass\\\\word\\\"\"";

class PasswordTest : public MainWidgetTest
{
protected:
    // Writes the whole settings record, with a time-out of one second. The tests call it before
    // the window is created, so that the first attempt already finds the password. Reconnection
    // stays off unless asked for, so a failed attempt is not followed by another.
    static void storePassword(const QString &text, bool reconnect = false)
    {
        writeConnectionSettings({reconnect, 1.0, text});
    }
};

TEST_F(PasswordTest, IsSentRightAfterTheGreetingAndTheConnectPrintsAsWithout)
{
    storePassword(QString::fromUtf8(password));
    startTableServer();
    // The capture starts before the window exists, because the first "Connected==0" belongs to the
    // expected lines.
    output.start();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    EXPECT_EQ(output.stopLines(),
              (Lines{"Connected==0", "Trying to connect...", "Connect()", "Connected==1"}));
    // The order is the point here: the password precedes "status", so the commands that load the
    // table already run with its permissions.
    EXPECT_EQ(server.receivedLines(),
              (Lines{passwordLine, "status", "currentsong", "playlistinfo \"-1\""}));
    EXPECT_EQ(noticeText().toStdString(), "");
}

TEST_F(PasswordTest, ARefusalEndsTheAttemptWithItsNoticeAndIsNotRetried)
{
    // Reconnection is on, so a missing retry can be put down to the refusal and not to the
    // setting.
    storePassword(QString::fromUtf8(password), true);
    server.greet()
        .answer(std::string(passwordLine) + "\n", "ACK [3@0] {password} incorrect password\n")
        .hold();
    server.start();
    storeServer("127.0.0.1", server.port());
    output.start();
    createAndConnect();
    EXPECT_FALSE(isConnected());
    // The numbers come from the ACK line: [3@0] gives errorCode=3 and errorAt=0, and the reason
    // repeats the line without its line end.
    EXPECT_EQ(output.stopLines(),
              (Lines{"Connected==0", "Trying to connect...", "MPD connection error",
                     " [error=18, errorCode=3, errorAt=0]",
                     " Reason: \"ACK [3@0] {password} incorrect password\"", "Disconnect()",
                     "Connected==0"}));
    EXPECT_EQ(noticeText().toStdString(), "The server refused the password");
    // Nothing follows the refused password, and the same password is not tried again.
    EXPECT_EQ(server.receivedLines(), (Lines{passwordLine}));
    // The wait runs in real time. The first retry would be due after one second, so 1500 ms is
    // long enough to see it.
    EXPECT_FALSE(waitUntil([&] { return server.connections() > 1; }, 1500));
}

// Every way an attempt with a password can go, with standard output and standard error
// captured: the password shows in none of them, nor in the window.
TEST_F(PasswordTest, AppearsInNoOutputWhateverHappens)
{
    // Unusual enough not to turn up in other output by chance, and free of quotes and backslashes,
    // so that escaping leaves it unchanged and a plain search would also find it in a printed
    // command.
    const std::string secret = "Zq7-unlikely-secret";
    struct Case {
        const char *name;
        QString password;
        std::function<void(FakeServer &)> script;
    };
    // Each script takes the attempt down another path: accepted, refused, connection closed, no
    // answer, and a password that cannot be sent. In the last one the secret stands before the
    // line feed, so a message that printed just the first line would still be caught.
    const std::vector<Case> cases = {
        {"accepted", QString::fromStdString(secret), [](FakeServer &s) { s.greet().serveTable(); }},
        {"refused", QString::fromStdString(secret),
         [](FakeServer &s) {
             s.greet().serve([](const std::string &) {
                 return std::string("ACK [3@0] {password} incorrect password\n");
             });
         }},
        {"closed at the password", QString::fromStdString(secret),
         [](FakeServer &s) { s.greet().closeConnection(); }},
        {"no answer to the password", QString::fromStdString(secret),
         [](FakeServer &s) { s.greet().stopReading(); }},
        {"holding a line feed", QString::fromStdString(secret + "\nstatus"),
         [](FakeServer &s) { s.greet().hold(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer peer;
        c.script(peer);
        peer.start();
        storePassword(c.password);
        storeServer("127.0.0.1", peer.port());
        // Standard error gets a capture of its own beside the fixture's, which takes standard
        // output. Both run before the window is created.
        StdoutCapture errors(STDERR_FILENO);
        errors.start();
        output.start();
        createAndConnect();
        const std::string notice = noticeText().toStdString();
        const std::string label = panel->infoLabel->text().toStdString();
        // The notice and the label are read first, while the window still exists. Destroying it
        // before the captures stop puts whatever is printed on the way down under the search as
        // well.
        widget.reset();
        const std::string printed = output.stop();
        const std::string errorText = errors.stop();
        EXPECT_EQ(printed.find(secret), std::string::npos) << printed;
        EXPECT_EQ(errorText.find(secret), std::string::npos) << errorText;
        EXPECT_EQ(notice.find(secret), std::string::npos) << notice;
        EXPECT_EQ(label.find(secret), std::string::npos) << label;
    }
}

TEST_F(PasswordTest, APasswordWithALineFeedIsNotSentAndTheNoticeSaysWhy)
{
    // Commands end at a line feed, so the text after it would reach the server as a command of its
    // own, here "status".
    storePassword("first\nstatus");
    server.greet().hold();
    server.start();
    storeServer("127.0.0.1", server.port());
    createAndConnect();
    EXPECT_FALSE(isConnected());
    EXPECT_EQ(noticeText().toStdString(), "The password cannot be sent: it holds a line break");
    server.waitFinished(200);
    // Compares everything received, after a short wait for late bytes: neither the first half of
    // the password nor any later command went out.
    EXPECT_EQ(server.received(), "");
}

} // namespace
