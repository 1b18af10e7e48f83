// The options dialog: what it shows of the server, what it sends, and the connection settings.
#include "tests/app/controls_fixture.h"
#include "tests/app/optionsprobe.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "platform/qsoftmenubar.h"

namespace
{

// Opens the options dialog on a panel that talks to a fake server, works its switches, slider and
// text fields, and compares three outcomes: the widgets' state, the command lines the server got,
// and the keys left in the settings. A test first adjusts the shared state and the canned answers,
// then connects, then passes withOptionsDialog a lambda that acts while the dialog is open. What
// the lambda sees goes into locals that are checked after the dialog has ended. Inside it,
// settle() lets pending traffic finish and tick() makes the panel take in a new status, so an
// expectation has to come after the matching one of the two.
const char twoOutputs[] = "outputid: 0\noutputname: Speakers\noutputenabled: 0\n"
                          "outputid: 1\noutputname: Headphones\noutputenabled: 1\nOK\n";

// Holds the status that the tests hand to connectWith() and tick(), plus helpers for reaching the
// dialog's fields and the stored settings. The helpers are static because they depend on nothing
// but the dialog or the settings they are given.
class OptionsTest : public ControlsTest
{
protected:
    // Does not connect, so that a test can still change the state or replace an answer first. The
    // two values differ from "off" and "no volume", so a dialog that ignored the status would
    // fail: random has to show as checked and the slider has to stand at 50.
    void SetUp() override
    {
        ControlsTest::SetUp();
        server.setAnswer("outputs", twoOutputs);
        state.volume = 50;
        state.random = 1;
    }

    // Tells the dialog's text fields apart by echo mode alone: true finds the masked password
    // field, false the first plain one, which is the time-out. Another plain field placed before
    // it would silently redirect the time-out tests. Gives null if no field matches, and the
    // callers use the result unchecked.
    static QLineEdit *field(QDialog *dialog, bool password)
    {
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if ((edit->echoMode() == QLineEdit::Password) == password)
                return edit;
        return nullptr;
    }

    // Clicks the real button instead of calling accept(), so the dialog's own handling of Ok runs,
    // including the check that can keep it open.
    static void pressOk(QDialog *dialog)
    {
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }

    // Reads through a new QSettings on each call. A key that was never written gives an invalid
    // QVariant, which is how the tests tell "not stored" from a stored zero or empty text.
    static QVariant stored(const char *key)
    {
        QSettings settings;
        return settings.value(key);
    }

    ServerState state;
};

TEST_F(OptionsTest, ShowsTheServersStateInFingerSizedControls)
{
    connectWith(state);
    // These start at values the checks below would reject, as the locals of the other tests do, so
    // a lambda that never ran cannot pass for a correct dialog.
    std::string title;
    bool sliderShown = false;
    int volume = -1;
    std::vector<std::pair<std::string, bool>> switches;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        title = dialog->windowTitle().toStdString();
        // Without a name this takes the first slider found, while the dialog also has one named
        // "crossfade". The check of the accessible name makes sure it is the volume slider.
        QSlider *slider = dialog->findChild<QSlider *>();
        sliderShown = !slider->isHidden();
        volume = slider->value();
        EXPECT_EQ(slider->accessibleName(), "Volume");
        // findChildren() returns hidden boxes too, so the list compared below covers every switch
        // in the dialog, shown or not, in the order found.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            switches.push_back({box->text().toStdString(), box->isChecked()});
            EXPECT_GE(box->minimumHeight(), 40);
        }
        EXPECT_GE(slider->minimumHeight(), 40);
        EXPECT_EQ(QSoftMenuBar::label(dialog, Qt::Key_Back), QSoftMenuBar::Ok);
    }));
    EXPECT_EQ(title, "Options");
    EXPECT_TRUE(sliderShown);
    EXPECT_EQ(volume, 50);
    EXPECT_EQ(switches, (std::vector<std::pair<std::string, bool>>{
                            {"Repeat", false},
                            {"Random", true},
                            {"Consume", false},
                            {"Single", false},
                            {"Speakers", false},
                            {"Headphones", true},
                            {"Reconnect automatically", false},
                            {"Save battery: follow the server's changes", false},
                            {"Let the desktop pause the server", false},
                            {"Song details in the playlist", false}}));
    // Looking sends nothing but the reading of the outputs.
    EXPECT_EQ(sent(), Lines{});
}

TEST_F(OptionsTest, EachControlSendsItsCommand)
{
    connectWith(state);
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        dialog->findChild<QSlider *>()->setValue(40);
        tap(switchNamed(dialog, "Repeat"));
        tap(switchNamed(dialog, "Random"));
        // Speakers starts disabled, so the first tap enables output 0 and the second disables it
        // again. The second command is right only if the switch kept its new position after the
        // first.
        tap(switchNamed(dialog, "Speakers"));
        tap(switchNamed(dialog, "Speakers"));
        settle();
        dialog->reject();
    }));
    EXPECT_EQ(sent(), (Lines{"setvol \"40\"", "repeat \"1\"", "random \"0\"", "enableoutput \"0\"",
                             "disableoutput \"0\""}));
    EXPECT_TRUE(isConnected());
}

// Consume, single and crossfade show as the status has them and send their commands through
// the added path; a server that names no mode shows none of its switches.
TEST_F(OptionsTest, PlaybackModesShowTheStatusAndSendTheirCommands)
{
    // "oneshot" is neither 0 nor 1: the switch has to show it as on, and a tap then has to send
    // "0".
    state.extra = "consume: 1\nsingle: oneshot\n";
    connectWith(state);
    bool consume = false, single = false, crossfadeShown = false;
    int crossfade = -1;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        consume = switchNamed(dialog, "Consume")->isChecked();
        single = switchNamed(dialog, "Single")->isChecked();
        auto *slider = dialog->findChild<QSlider *>(QStringLiteral("crossfade"));
        crossfadeShown = !slider->isHidden();
        crossfade = slider->value();
        tap(switchNamed(dialog, "Consume"));
        tap(switchNamed(dialog, "Single"));
        slider->setValue(5);
        settle();
        dialog->reject();
    }));
    EXPECT_TRUE(consume);
    EXPECT_TRUE(single);
    EXPECT_TRUE(crossfadeShown);
    EXPECT_EQ(crossfade, 0);
    EXPECT_EQ(sent(), (Lines{"consume \"0\"", "single \"0\"", "crossfade \"5\""}));
    EXPECT_TRUE(isConnected());

    // The same connection now reports a status without these lines. The switch is hidden rather
    // than deleted, so switchNamed() can still find it.
    state.extra.clear();
    tick(state);
    bool consumeShown = true;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        consumeShown = !switchNamed(dialog, "Consume")->isHidden();
    }));
    EXPECT_FALSE(consumeShown);
}

// Mopidy answers crossfade with "Not implemented" (ACK 0): the notice says so in its words,
// the connection stays, and the slider goes away for the connection.
TEST_F(OptionsTest, RefusedPlaybackModeKeepsTheConnectionAndSaysWhy)
{
    state.extra = "consume: 0\nsingle: 0\n";
    // An answer belongs to the whole command line, so only this exact value is refused. The test
    // therefore has to set the slider to 3.
    server.setAnswer("crossfade \"3\"", "ACK [0@0] {crossfade} Not implemented\n");
    server.setAnswer("consume \"1\"", "ACK [2@0] {consume} incorrect arguments\n");
    connectWith(state);
    bool crossfadeShown = true, consumeAfter = true;
    std::string firstNotice;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        tap(switchNamed(dialog, "Consume"));
        settle();
        consumeAfter = switchNamed(dialog, "Consume")->isChecked();
        // Copied now because the refusal of the crossfade below replaces this text on the notice.
        firstNotice = noticeText();
        dialog->findChild<QSlider *>(QStringLiteral("crossfade"))->setValue(3);
        settle();
        crossfadeShown = !dialog->findChild<QSlider *>(QStringLiteral("crossfade"))->isHidden();
    }));
    EXPECT_FALSE(consumeAfter);
    EXPECT_EQ(firstNotice, refusal("incorrect arguments"));
    EXPECT_FALSE(crossfadeShown);
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), refusal("Not implemented"));
    EXPECT_EQ(sent(), (Lines{"consume \"1\"", "crossfade \"3\""}));
}

TEST_F(OptionsTest, SliderIsHiddenWithoutAVolumeControl)
{
    state.volume = -1;
    connectWith(state);
    bool sliderShown = true;
    EXPECT_TRUE(withOptionsDialog(
        panel, [&](OptionsDialog *dialog) { sliderShown = dialog->volumeShown(); }));
    EXPECT_FALSE(sliderShown);
}

TEST_F(OptionsTest, TicksBringTheOpenDialogUpToDate)
{
    connectWith(state);
    bool repeat = false, headphones = true, sliderShown = true;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        ServerState changed = state;
        changed.repeat = 1;
        changed.volume = -1;
        // Set before the tick, because the tick is what makes the open dialog read the outputs
        // again: Headphones goes from 1 to 0 without the dialog being reopened.
        server.setAnswer("outputs", "outputid: 0\noutputname: Speakers\noutputenabled: 0\n"
                                    "outputid: 1\noutputname: Headphones\noutputenabled: 0\nOK\n");
        tick(changed);
        repeat = switchNamed(dialog, "Repeat")->isChecked();
        headphones = switchNamed(dialog, "Headphones")->isChecked();
        sliderShown = dialog->volumeShown();
    }));
    EXPECT_TRUE(repeat);
    EXPECT_FALSE(headphones);
    EXPECT_FALSE(sliderShown);
}

TEST_F(OptionsTest, SliderUnderTheFingerSetsTheVolumeOnceWhereItLifts)
{
    connectWith(state);
    int whileHeld = -1;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        QSlider *slider = dialog->findChild<QSlider *>();
        // Marks the slider as held, as a finger would. The moves to 60 and 70 must then send
        // nothing, and only the release sends a single "setvol" with the last position.
        slider->setSliderDown(true);
        slider->setSliderPosition(60);
        slider->setSliderPosition(70);
        // A tick while the finger is down leaves the slider where the finger has it.
        ServerState other = state;
        other.volume = 20;
        tick(other);
        // Reads the position and not value(), since a slider with tracking off keeps its old value
        // until it is released.
        whileHeld = slider->sliderPosition();
        EXPECT_EQ(sent(), Lines{});
        slider->setSliderDown(false);
        settle();
    }));
    EXPECT_EQ(whileHeld, 70);
    EXPECT_EQ(sent(), (Lines{"setvol \"70\""}));
}

TEST_F(OptionsTest, RefusedOptionShowsTheServersWordsAndKeepsTheConnection)
{
    server.setAnswer("repeat \"1\"", "ACK [5@0] {repeat} Not implemented\n");
    connectWith(state);
    bool repeatAfter = true;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        tap(switchNamed(dialog, "Repeat"));
        settle();
        // The switch goes back to what the server has.
        repeatAfter = switchNamed(dialog, "Repeat")->isChecked();
        // This command is accepted, and its success clears the notice left by the refused repeat,
        // hence the empty text expected below.
        tap(switchNamed(dialog, "Random"));
        settle();
    }));
    EXPECT_FALSE(repeatAfter);
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), "");
    EXPECT_EQ(sent(), (Lines{"repeat \"1\"", "random \"0\""}));
}

TEST_F(OptionsTest, RefusalStaysOnTheNoticeUntilACommandSucceeds)
{
    server.setAnswer("enableoutput \"0\"", "ACK [50@0] {enableoutput} No such audio output\n");
    connectWith(state);
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        tap(switchNamed(dialog, "Speakers"));
        settle();
        // The tap had turned the switch on; after the refusal it has to show the output as
        // disabled again.
        EXPECT_FALSE(switchNamed(dialog, "Speakers")->isChecked());
    }));
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(noticeText(), refusal("No such audio output"));
    tick(state);
    EXPECT_TRUE(isConnected());
}

TEST_F(OptionsTest, ServerThatWillNotListItsOutputsIsAskedOnce)
{
    server.setAnswer("outputs", "ACK [5@0] {outputs} unknown command \"outputs\"\n");
    connectWith(state);
    int switchCount = 0;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        // Two more ticks give the dialog the chance to ask again, which it must not do after a
        // refusal.
        tick(state);
        tick(state);
        switchCount = (int)dialog->findChildren<QCheckBox *>().size();
    }));
    EXPECT_TRUE(isConnected());
    // The ten switches of the full dialog less the two for the outputs.
    EXPECT_EQ(switchCount, 8);
    // Uses the full record because sent() leaves out the reading of the outputs, which is the line
    // counted here.
    const Lines lines = server.receivedLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "outputs"), 1);
}

TEST_F(OptionsTest, ConnectionSettingsAreStoredWhenAccepted)
{
    connectWith(state);
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        tap(switchNamed(dialog, "Reconnect automatically"));
        settle();
        field(dialog, false)->setText("2.5");
        // The quote character checks that the password is stored and offered again exactly as
        // typed, with no escaping left in it.
        field(dialog, true)->setText("se\"cret");
        pressOk(dialog);
    }));
    EXPECT_EQ(stored("Connection/reconnect").toBool(), true);
    EXPECT_EQ(stored("Connection/timeout").toDouble(), 2.5);
    EXPECT_EQ(stored("Host/password").toString(), "se\"cret");
    // Settings are no commands: nothing went to the server for them.
    EXPECT_EQ(sent(), Lines{});

    // The dialog offers them again, the password masked.
    std::string timeout, password;
    bool reconnect = false;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        reconnect = switchNamed(dialog, "Reconnect automatically")->isChecked();
        timeout = field(dialog, false)->text().toStdString();
        password = field(dialog, true)->text().toStdString();
    }));
    EXPECT_TRUE(reconnect);
    EXPECT_EQ(timeout, "2.5");
    EXPECT_EQ(password, "se\"cret");
}

TEST_F(OptionsTest, UnchangedOrCancelledSettingsAreNotWritten)
{
    connectWith(state);
    // Ok with nothing changed must not write the defaults either, or the keys checked below would
    // exist.
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) { pressOk(dialog); }));
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        field(dialog, false)->setText("5");
        dialog->reject();
    }));
    EXPECT_FALSE(stored("Connection/timeout").isValid());
    EXPECT_FALSE(stored("Connection/reconnect").isValid());
    EXPECT_FALSE(stored("Host/password").isValid());
}

TEST_F(OptionsTest, TimeOutThatIsNoNumberOrOutOfRangeIsRefused)
{
    connectWith(state);
    // 0.05 and 60.5 lie just outside the accepted range, whose two ends are taken in the second
    // loop. This loop has to run first: once a time-out has been accepted, its key stays stored
    // and the isValid() check would fail.
    for (const char *text : {"abc", "", "0.05", "60.5", "-1", "nan", "1,5"}) {
        SCOPED_TRACE(text);
        bool stillOpen = false, saysWhy = false;
        EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
            settle();
            field(dialog, false)->setText(text);
            pressOk(dialog);
            stillOpen = dialog->isVisible();
            // The label may exist before it is needed, so finding its text is not enough; it must
            // also not be hidden.
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text().contains("0.1 to 60") && !label->isHidden())
                    saysWhy = true;
        }));
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(saysWhy);
        EXPECT_FALSE(stored("Connection/timeout").isValid());
    }
    for (const char *text : {"0.1", "60", " 7 "}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
            settle();
            field(dialog, false)->setText(text);
            pressOk(dialog);
            EXPECT_FALSE(dialog->isVisible());
        }));
        // The blanks around " 7 " are dropped, so 7 is what gets stored.
        EXPECT_EQ(stored("Connection/timeout").toDouble(), QString(text).trimmed().toDouble());
    }
}

TEST_F(OptionsTest, WithoutAConnectionOnlyTheSettingsCanBeChanged)
{
    // Nothing listens on this port, so the attempt to connect fails and the dialog opens without a
    // server.
    storeServer("127.0.0.1", FakeServer::unusedPort());
    createAndConnect();
    ASSERT_FALSE(isConnected());
    bool playbackEnabled = true;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        playbackEnabled = switchNamed(dialog, "Repeat")->isEnabled();
        EXPECT_TRUE(field(dialog, true)->isEnabled());
        field(dialog, true)->setText("pw");
        pressOk(dialog);
    }));
    EXPECT_FALSE(playbackEnabled);
    EXPECT_EQ(stored("Host/password").toString(), "pw");
}

TEST_F(OptionsTest, ConnectionLostWhileOpenDisablesThePlaybackOptions)
{
    connectWith(state);
    bool before = false, after = true;
    EXPECT_TRUE(withOptionsDialog(panel, [&](OptionsDialog *dialog) {
        settle();
        before = switchNamed(dialog, "Repeat")->isEnabled();
        widget->doDisconnect();
        // Read with no settle() in between: the switches have to be disabled by the time
        // doDisconnect() returns.
        after = switchNamed(dialog, "Repeat")->isEnabled();
    }));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
}

} // namespace
