// The stream's address in Options: stored under "Stream/url", suggested from the server's
// httpd output, and handed to the player at once.
#include "tests/app/controls_fixture.h"
#include "tests/app/optionsprobe.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "controller/listen/listenflow.h"
#include "controller/listen/streamplayer.h"

namespace
{

// The helpers find widgets through Qt's object tree, so the dialog and the main widget need no
// test hooks. Each returns or reports a missing object instead of crashing, which leaves the
// failure to the test.
class StreamOptionsTest : public ControlsTest
{
protected:
    static QLineEdit *streamField(QDialog *dialog)
    {
        return dialog->findChild<QLineEdit *>(QStringLiteral("streamAddress"));
    }

    // The button is recognised by its text, as the dialog gives the address in it. A hidden button
    // is returned too, so callers check both for null and for isHidden().
    static QPushButton *suggestion(QDialog *dialog)
    {
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text().startsWith(QStringLiteral("Use ")))
                return button;
        return nullptr;
    }

    // A missing ListenFlow reads as "(none)", which cannot be mistaken for a player whose address
    // is empty.
    QString playerAddress() const
    {
        auto *listen = widget->findChild<ListenFlow *>();
        return listen == nullptr ? QStringLiteral("(none)") : listen->player()->address();
    }
};

TEST_F(StreamOptionsTest, AnHttpdOutputSuggestsTheServersStreamAndOkStoresIt)
{
    // Two enabled outputs, of which only the second has the plugin httpd. The answer names neither
    // host nor port, yet the suggestion below must be a complete address.
    server.setAnswer("outputs", "outputid: 0\noutputname: My Pulse\nplugin: pulse\n"
                                "outputenabled: 1\noutputid: 1\noutputname: Stream\n"
                                "plugin: httpd\noutputenabled: 1\nOK\n");
    connectWith(ServerState());
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        ASSERT_NE(streamField(dialog), nullptr);
        EXPECT_EQ(streamField(dialog)->text(), QString());
        // The outputs answer comes through the event loop after the dialog is open, so the button
        // may be absent or hidden at first.
        ASSERT_TRUE(waitUntil([&] {
            QPushButton *button = suggestion(dialog);
            return button != nullptr && !button->isHidden();
        }));
        EXPECT_EQ(suggestion(dialog)->text(), QStringLiteral("Use http://127.0.0.1:8000/"));
        // The click only fills the field. Storing the address and handing it to the player is left
        // to the Ok button.
        suggestion(dialog)->click();
        EXPECT_EQ(streamField(dialog)->text(), QStringLiteral("http://127.0.0.1:8000/"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }));
    EXPECT_EQ(QSettings().value("Stream/url").toString(), QStringLiteral("http://127.0.0.1:8000/"));
    EXPECT_EQ(playerAddress(), QStringLiteral("http://127.0.0.1:8000/"));
    // Choosing an address sends nothing.
    EXPECT_EQ(sent(), Lines{});
}

TEST_F(StreamOptionsTest, OutputsWithoutAStreamSuggestNothing)
{
    // Older servers name no plugin at all.
    server.setAnswer("outputs", "outputid: 0\noutputname: httpd\noutputenabled: 1\nOK\n");
    connectWith(ServerState());
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        // Gives the outputs answer time to arrive. Checked at once, the missing button would prove
        // nothing.
        settle();
        QPushButton *button = suggestion(dialog);
        EXPECT_TRUE(button == nullptr || button->isHidden());
    }));
}

TEST_F(StreamOptionsTest, AnAddressWrittenIntoTheSettingsFileIsTheOneUsed)
{
    {
        // Written and synced before connecting, as a user's edit of the file would be. The spaces
        // on both sides must be gone in the player and in the dialog alike.
        QSettings settings;
        settings.setValue("Stream/url", "  http://radio.example:8000/mpd.ogg ");
        settings.sync();
    }
    connectWith(ServerState());
    EXPECT_EQ(playerAddress(), QStringLiteral("http://radio.example:8000/mpd.ogg"));
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        EXPECT_EQ(streamField(dialog)->text(), QStringLiteral("http://radio.example:8000/mpd.ogg"));
    }));
    // Listening is off by default: nothing is opened.
    EXPECT_FALSE(widget->findChild<ListenFlow *>()->isListening());
    // Having an address and wanting to play it are separate: the address is set above, but the
    // player stays idle.
    EXPECT_FALSE(widget->findChild<ListenFlow *>()->player()->isWanted());
}

} // namespace
