// Shared fixture of the tests of the window's own controls: volume keys, seeking, the entry
// menu and the options dialog, against the fake server.
#ifndef KORVO_TESTS_APP_CONTROLS_FIXTURE_H
#define KORVO_TESTS_APP_CONTROLS_FIXTURE_H

#include <algorithm>

#include "tests/app/mainwidget_fixture.h"
#include "tests/app/modaldialog.h"
#include "views/noticebar.h"

// A status answer with the playback options as well.
struct ServerState {
    std::string state = "play";
    int song = 0;
    int elapsed = 10;
    int total = 200;
    int volume = 50;
    int repeat = 0;
    int random = 0;
    // Lines the status holds besides these, such as the playback modes.
    std::string extra;
};

inline std::string stateAnswer(const ServerState &s)
{
    std::string text =
        "volume: " + std::to_string(s.volume) + "\nrepeat: " + std::to_string(s.repeat) +
        "\nrandom: " + std::to_string(s.random) +
        "\nplaylist: 1\nplaylistlength: 3\nxfade: 0\nstate: " + s.state + "\n" + s.extra;
    if (s.state != "stop")
        text += "song: " + std::to_string(s.song) + "\ntime: " + std::to_string(s.elapsed) + ":" +
                std::to_string(s.total) + "\n";
    return text + "OK\n";
}

class ControlsTest : public MainWidgetTest
{
protected:
    using Lines = std::vector<std::string>;

    // Connects to a table server with the given state and forgets what the connect sent.
    void connectWith(const ServerState &state)
    {
        server.setAnswer("status", stateAnswer(state));
        startTableServer();
        createAndConnect();
        ASSERT_TRUE(isConnected());
        // The first tick after a connect rebuilds the playlist view; later ones do not.
        widget->updateStatus();
        settle();
        server.clearReceived();
    }

    // One tick with the server's next state.
    void tick(const ServerState &state)
    {
        server.setAnswer("status", stateAnswer(state));
        widget->updateStatus();
        settle();
    }

    // The commands the controls sent: neither a tick's nor the options dialog's reading.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> lines = commandsBesidesPolling();
        lines.erase(std::remove(lines.begin(), lines.end(), "outputs"), lines.end());
        return lines;
    }

    std::string noticeText() const
    {
        return widget->findChild<NoticeBar *>()->text().toStdString();
    }

    // The notice of a refusal: the server's address and its own words.
    std::string refusal(const std::string &message) const
    {
        return "127.0.0.1:" + std::to_string(server.port()) + " refused: " + message;
    }
};

#endif
