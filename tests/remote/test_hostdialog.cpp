// Tests of the server address dialog: the form, what an answer stores, and where it connects.
#include "tests/app/mainwidget_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <sys/stat.h>

#include "platform/qsoftmenubar.h"
#include "tests/app/modaldialog.h"

namespace
{

// What the dialog looked like when it came up, and how the test answered it.
struct DialogSeen {
    bool found = false;
    QString title;
    QString host, port, portMask;
    QString hostLabel, portLabel;
    QSoftMenuBar::StandardLabel backLabel = QSoftMenuBar::NoLabel;
    int hostHeight = 0, portHeight = 0;
};

class HostDialogTest : public MainWidgetTest
{
protected:
    // Opens the dialog and, once it runs modally, fills its fields and presses its Ok button
    // (or Cancel), as a user would.
    DialogSeen answerDialog(const QString &host, const QString &port, bool accept)
    {
        DialogSeen seen;
        seen.found = withModalDialog(
            [&] { widget->showHostInputDialog(); },
            [&](QDialog *dialog) {
                seen.title = dialog->windowTitle();
                seen.backLabel = QSoftMenuBar::label(dialog, Qt::Key_Back);
                const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
                auto *box = dialog->findChild<QDialogButtonBox *>();
                auto *form = qobject_cast<QFormLayout *>(dialog->layout());
                if (edits.size() != 2 || box == nullptr || form == nullptr) {
                    ADD_FAILURE() << "unexpected form";
                    dialog->reject();
                    return;
                }
                QLineEdit *hostEdit = edits[0];
                QLineEdit *portEdit = edits[1];
                seen.host = hostEdit->text();
                seen.port = portEdit->text();
                seen.portMask = portEdit->inputMask();
                seen.hostHeight = hostEdit->height();
                seen.portHeight = portEdit->height();
                if (auto *label = qobject_cast<QLabel *>(form->labelForField(hostEdit)))
                    seen.hostLabel = label->text();
                if (auto *label = qobject_cast<QLabel *>(form->labelForField(portEdit)))
                    seen.portLabel = label->text();
                hostEdit->setText(host);
                portEdit->setText(port);
                QPushButton *button =
                    box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                if (button == nullptr) {
                    ADD_FAILURE() << "no " << (accept ? "Ok" : "Cancel") << " button";
                    dialog->reject();
                    return;
                }
                button->click();
            });
        EXPECT_TRUE(seen.found) << "the dialog never ran";
        return seen;
    }

    static QVariant stored(const char *key)
    {
        QSettings settings;
        return settings.value(key);
    }

    // Forgets the stored address, so that a test sees whether the dialog wrote one.
    static void forgetStoredServer()
    {
        QSettings settings;
        settings.remove("Host");
        settings.sync();
    }
};

TEST_F(HostDialogTest, ShowsTheStoredAddressInAFormForFingerAndKeyboard)
{
    storeServer("music.example", 6601);
    createWidget();
    const DialogSeen seen = answerDialog("", "", false);

    EXPECT_EQ(seen.title, "MPD host");
    EXPECT_EQ(seen.backLabel, QSoftMenuBar::Ok);
    EXPECT_EQ(seen.hostLabel, "Host");
    EXPECT_EQ(seen.portLabel, "Port");
    EXPECT_EQ(seen.host, "music.example");
    EXPECT_EQ(seen.port, "6601");
    EXPECT_TRUE(seen.portMask.startsWith("00009")) << seen.portMask.toStdString();
    // Both fields are big enough to hit with a finger.
    EXPECT_GE(seen.hostHeight, 40);
    EXPECT_GE(seen.portHeight, 40);
}

TEST_F(HostDialogTest, PortTypedWithLeadingZerosIsStoredAsItsNumber)
{
    storeServer("127.0.0.1", 6600);
    createWidget();
    answerDialog("127.0.0.1", "00080", true);
    EXPECT_EQ(stored("Host/port").toInt(), 80);
    // The form offers the stored port again in plain decimal.
    EXPECT_EQ(answerDialog("", "", false).port, "80");
}

// Where the next connection goes after the dialog, and what it stored. "NEW" in the port
// text stands for the port of a second server.
struct AnswerCase {
    const char *label;
    bool accept;
    QString host, port;
    bool movesToNewServer;
    bool writes;
    QString storedHost;
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.label;
}

class HostDialogAnswerTest : public HostDialogTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(HostDialogAnswerTest, TakesEffectAtTheNextConnect)
{
    const AnswerCase &c = GetParam();
    // The old server takes a second connection when the address stays as it was.
    server.greet().serveTable().nextConnection().greet().serveTable();
    server.start();
    storeServer("127.0.0.1", server.port());
    FakeServer other;
    other.setAnswer("status", statusAnswer("stop"));
    other.greet().serveTable();
    other.start();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    forgetStoredServer();

    QString port = c.port;
    port.replace("NEW", QString::number(other.port()));
    answerDialog(c.host, port, c.accept);

    // The open connection is left alone, whatever was answered.
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(other.connections(), 0);
    if (c.writes) {
        EXPECT_EQ(stored("Host/hostname").toString(), c.storedHost);
        EXPECT_EQ(stored("Host/port").toInt(), c.movesToNewServer ? other.port() : server.port());
    } else {
        EXPECT_FALSE(stored("Host/hostname").isValid());
        EXPECT_FALSE(stored("Host/port").isValid());
    }

    widget->doDisconnect();
    widget->doConnect();
    settle();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(other.connections(), c.movesToNewServer ? 1 : 0);
    EXPECT_EQ(server.connections(), c.movesToNewServer ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostDialogAnswerTest,
    ::testing::Values(
        AnswerCase{"Accepted", true, "127.0.0.1", "NEW", true, true, "127.0.0.1"},
        // Blanks around the host are dropped; an empty port keeps the one before.
        AnswerCase{"BlanksAndNoPort", true, "  127.0.0.1\t ", "", false, true, "127.0.0.1"},
        AnswerCase{"Cancelled", false, "127.0.0.1", "NEW", false, false, ""},
        // Without a host nothing is taken, not even the new port.
        AnswerCase{"EmptyHost", true, "", "NEW", false, false, ""},
        AnswerCase{"BlankHost", true, "   ", "NEW", false, false, ""},
        // A pasted control character makes no host name.
        AnswerCase{"ControlCharacterInHost", true, "127.0.0.1\x7f\x01x", "NEW", false, false, ""}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.label); });

} // namespace

namespace
{

// The address is stored in the same file as the server's password, which must stay
// readable by its owner only whoever writes the file.
TEST_F(HostDialogTest, StoringTheAddressLeavesTheFileReadableByItsOwnerOnly)
{
    storeServer("127.0.0.1", 6600);
    const QByteArray path = QFile::encodeName(QSettings().fileName());
    ASSERT_EQ(chmod(path.constData(), 0644), 0);
    createWidget();
    answerDialog("music.example", "6601", true);
    EXPECT_EQ(stored("Host/hostname").toString(), "music.example");
    struct stat info;
    ASSERT_EQ(stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
