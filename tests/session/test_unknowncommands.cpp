// The window's own added commands against a server that does not know them (ACK 5): the
// refusal is said in the notice, the connection stays, and the feature is off until the
// next connection.
#include "tests/app/controls_fixture.h"

#include <QMetaObject>

#include "controller/remote/optionsflow.h"
#include "controller/library/playlisteditor.h"

namespace
{

struct AddedCommand {
    const char *name;
    // The line the command puts on the wire.
    const char *line;
    // Its word, which the server names in its refusal.
    const char *word;
    // Asks for it as the user's control does.
    std::function<void(MainWidget *widget)> ask;
};

std::vector<AddedCommand> addedCommands()
{
    return {
        {"seek", "seek \"0\" \"100\"", "seek",
         [](MainWidget *w) { QMetaObject::invokeMethod(w, "seekTo", Q_ARG(double, 0.5)); }},
        {"volume key", "volume +5", "volume",
         [](MainWidget *w) { QMetaObject::invokeMethod(w, "stepVolumeByKey", Q_ARG(int, 1)); }},
        {"remove entry", "delete \"1\"", "delete",
         [](MainWidget *w) { w->findChild<PlaylistEditor *>()->remove(1); }},
        {"move entry to the top", "move \"2\" \"0\"", "move",
         [](MainWidget *w) { w->findChild<PlaylistEditor *>()->moveToTop(2); }},
        {"volume option", "setvol \"70\"", "setvol",
         [](MainWidget *w) {
             QMetaObject::invokeMethod(w->findChild<OptionsFlow *>(), "setVolume", Q_ARG(int, 70));
         }},
        {"repeat option", "repeat \"1\"", "repeat",
         [](MainWidget *w) {
             QMetaObject::invokeMethod(w->findChild<OptionsFlow *>(), "setRepeat",
                                       Q_ARG(bool, true));
         }},
        {"random option", "random \"1\"", "random",
         [](MainWidget *w) {
             QMetaObject::invokeMethod(w->findChild<OptionsFlow *>(), "setRandom",
                                       Q_ARG(bool, true));
         }},
        {"output switch", "enableoutput \"1\"", "enableoutput",
         [](MainWidget *w) {
             QMetaObject::invokeMethod(w->findChild<OptionsFlow *>(), "setOutput", Q_ARG(int, 1),
                                       Q_ARG(bool, true));
         }},
    };
}

class UnknownCommandTest : public ControlsTest
{
protected:
    std::string unknownAnswer(const std::string &word) const
    {
        return "ACK [5@0] {" + word + "} unknown command \"" + word + "\"\n";
    }
};

TEST_F(UnknownCommandTest, AnUnknownCommandIsSaidAndNotSentAgainOnTheConnection)
{
    // Each case refuses its own command; the others are answered.
    for (const AddedCommand &command : addedCommands())
        server.setAnswer(command.line, unknownAnswer(command.word));
    connectWith(FakeServerState());

    for (const AddedCommand &command : addedCommands()) {
        SCOPED_TRACE(command.name);
        server.clearReceived();
        command.ask(widget.get());
        settle();
        const std::string why = refusal("unknown command \"" + std::string(command.word) + "\"");
        EXPECT_EQ(sent(), (Lines{command.line}));
        EXPECT_TRUE(isConnected());
        EXPECT_EQ(noticeText(), why);

        // The feature is off: asking again sends nothing and says why again.
        widget->clearNotice();
        command.ask(widget.get());
        settle();
        EXPECT_EQ(sent(), (Lines{command.line}));
        EXPECT_EQ(noticeText(), why);
        EXPECT_TRUE(isConnected());
    }
}

TEST_F(UnknownCommandTest, OtherRefusalsLeaveTheFeatureOn)
{
    server.setAnswer("seek \"0\" \"100\"", "ACK [2@0] {seek} Bad song index\n");
    connectWith(FakeServerState());
    for (int attempt = 0; attempt < 2; attempt++) {
        QMetaObject::invokeMethod(widget.get(), "seekTo", Q_ARG(double, 0.5));
        settle();
        EXPECT_EQ(noticeText(), refusal("Bad song index"));
    }
    EXPECT_EQ(sent(), (Lines{"seek \"0\" \"100\"", "seek \"0\" \"100\""}));
    EXPECT_TRUE(isConnected());
}

TEST_F(UnknownCommandTest, TheNextConnectionTriesTheCommandAgain)
{
    server.setAnswer("seek \"0\" \"100\"", unknownAnswer("seek"));
    server.greet().serveTable().nextConnection().greet().serveTable();
    connectWith(FakeServerState());
    QMetaObject::invokeMethod(widget.get(), "seekTo", Q_ARG(double, 0.5));
    settle();
    ASSERT_EQ(sent(), (Lines{"seek \"0\" \"100\""}));

    // The server has learnt it meanwhile.
    server.setAnswer("seek \"0\" \"100\"", "OK\n");
    widget->doDisconnect();
    widget->doConnect();
    settle();
    ASSERT_TRUE(isConnected());
    widget->updateStatus();
    settle();
    server.clearReceived();
    QMetaObject::invokeMethod(widget.get(), "seekTo", Q_ARG(double, 0.5));
    settle();
    EXPECT_EQ(sent(), (Lines{"seek \"0\" \"100\""}));
    EXPECT_EQ(noticeText(), "");
}

} // namespace
