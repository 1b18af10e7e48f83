// Stale answers across the flows: an answer to a request that a newer one overtook, or that
// was asked on the connection before, changes nothing; the newer request's answer is taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>

#include "controller/browser/queuefind.h"
#include "controller/library/playlistsflow.h"
#include "controller/library/searchflow.h"
#include "tests/support/fakerequester.h"

namespace
{

struct StaleCase {
    const char *name;
    // The flow on the requester, and the signal that tells its answers were taken.
    std::function<QObject *(FakeRequester &requester)> make;
    const char *taken;
    // Asks once; `words` tell one request from the next.
    std::function<void(QObject *flow, const QString &words)> ask;
    // The answer to any of its requests.
    std::string reply;
    // The request is overtaken by a newer one of the flow; otherwise by a new connection.
    bool overtaken;
};

std::vector<StaleCase> staleCases()
{
    auto search = [](FakeRequester &requester) -> QObject * { return new SearchFlow(&requester); };
    auto searchFor = [](QObject *flow, const QString &words) {
        static_cast<SearchFlow *>(flow)->search(words);
    };
    auto playlists = [](FakeRequester &requester) -> QObject * {
        return new PlaylistsFlow(&requester);
    };
    auto list = [](QObject *flow, const QString &) {
        static_cast<PlaylistsFlow *>(flow)->refresh();
    };
    auto finder = [](FakeRequester &requester) -> QObject * { return new QueueFind(&requester); };
    auto find = [](QObject *flow, const QString &words) {
        static_cast<QueueFind *>(flow)->find(words);
    };
    const std::string song = "file: a.ogg\nTitle: A\nPos: 0\nId: 1\nOK\n";
    const char *results = SIGNAL(resultsChanged());
    const char *listed = SIGNAL(playlistsChanged());
    const char *matches = SIGNAL(matchesChanged());
    return {
        {"a search asked on the connection before", search, results, searchFor, song, false},
        {"a list of playlists overtaken by the next", playlists, listed, list,
         "playlist: mix\nOK\n", true},
        {"a list of playlists asked on the connection before", playlists, listed, list,
         "playlist: mix\nOK\n", false},
        {"a find in the queue overtaken by the next", finder, matches, find, song, true},
        {"a find in the queue asked on the connection before", finder, matches, find, song, false},
    };
}

TEST(StaleAnswerTest, AnOvertakenOrEarlierConnectionsAnswerChangesNothing)
{
    for (const StaleCase &c : staleCases()) {
        SCOPED_TRACE(c.name);
        FakeRequester requester;
        std::unique_ptr<QObject> flow(c.make(requester));
        QSignalSpy taken(flow.get(), c.taken);
        c.ask(flow.get(), QStringLiteral("first"));
        ASSERT_EQ(requester.waiting(), 1u);
        if (c.overtaken) {
            c.ask(flow.get(), QStringLiteral("second"));
            ASSERT_EQ(requester.waiting(), 2u);
        } else {
            requester.reconnect();
        }
        requester.answer(c.reply);
        EXPECT_EQ(taken.count(), 0);
        if (!c.overtaken)
            continue;
        // The newer request's answer is the one taken.
        requester.answer(c.reply);
        EXPECT_EQ(taken.count(), 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
