// A fixture of the window against a fake server whose main and side connections answer from
// one queue model: for tests of big queues read in windows, and of what acts on them.
#ifndef KORVO_TESTS_APP_QUEUEWINDOW_FIXTURE_H
#define KORVO_TESTS_APP_QUEUEWINDOW_FIXTURE_H

#include <mutex>
#include <string>

#include "tests/app/mainwidget_fixture.h"
#include "tests/support/queuemodel.h"

class QueueServerWindowTest : public MainWidgetTest
{
protected:
    // A server of `songs` songs, and the window connected to it at a phone's size.
    void startQueueServer(int songs)
    {
        model = QueueModel(songs);
        server.greet("OK MPD 0.23.0\n")
            .serve([this](const std::string &line) { return answer(line); })
            .serveSideConnections([this](const std::string &line) { return answer(line); },
                                  "OK MPD 0.23.0\n");
        server.start();
        storeServer("127.0.0.1", server.port());
        createAndConnect();
        widget->resize(480, 800);
        widget->show();
        ASSERT_TRUE(isConnected());
    }

    // The answer to one line, on the server's threads; a test answers more lines through
    // moreAnswer(), under the same lock.
    std::string answer(const std::string &line)
    {
        std::lock_guard<std::mutex> hold(lock);
        std::string reply;
        if (moreAnswer(line, reply))
            return reply;
        if (line == "currentsong")
            return model.current >= 0 ? model.songLines(model.current) + "OK\n" : "OK\n";
        return model.answer(line + "\n");
    }
    virtual bool moreAnswer(const std::string &, std::string &) { return false; }

    std::mutex lock;
    QueueModel model;
};

#endif
