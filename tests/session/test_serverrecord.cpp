// The server record: the commands a connection learns the server does not know, from MPD's
// ACK 5 and Mopidy's "Not implemented", the one epoch that tells an earlier connection's
// answers stale, and both begun anew with every connection of a session.
#include "tests/app/libraryserver.h"

#include <QApplication>
#include <vector>

#include "controller/session/answerepoch.h"
#include "controller/session/knowncommand.h"
#include "controller/session/serverrecord.h"
#include "tests/support/answerlines.h"
#include "tests/support/fakerequester.h"

namespace
{

RequestResult refusal(const std::string &line)
{
    std::string text = line;
    std::string key;
    return answerResult(answerItem(text, key));
}

TEST(ServerRecordTest, LearnsTheCommandsRefusedAsUnknownAndNothingElse)
{
    const struct {
        const char *name;
        const char *lines;
        const char *ack;
        // The word the record no longer knows, or null when it learns nothing.
        const char *unknown;
    } cases[] = {
        {"MPD names no command: the request's word", "readpicture \"a.ogg\" \"0\"\n",
         "ACK [5@0] {} unknown command \"readpicture\"", "readpicture"},
        {"MPD in a command list: the word at the index",
         "command_list_ok_begin\nadd \"a.ogg\"\nplaylistadd \"mix\" \"a.ogg\"\ncommand_list_end\n",
         "ACK [5@1] {} unknown command \"playlistadd\"", "playlistadd"},
        {"Mopidy names it in braces", "playlistsearch any \"x\"\n",
         "ACK [0@0] {playlistsearch} Not implemented", "playlistsearch"},
        {"Mopidy's other refusals are not about the command", "search any \"x\"\n",
         "ACK [0@0] {search} Something else", nullptr},
        {"a refused argument", "single \"oneshot\"\n", "ACK [2@0] {single} incorrect arguments",
         nullptr},
        {"no permission", "listplaylists\n", "ACK [4@0] {listplaylists} you don't have permission",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServerRecord record;
        record.begin();
        const RequestResult result = refusal(c.ack);
        EXPECT_EQ(result.unknownCommand(), c.unknown != nullptr);
        // As the link learns from every answer.
        if (result.unknownCommand())
            record.learn(c.lines, result);
        const QByteArray word =
            ServerRecord::commandWord(QByteArray(c.lines), qMax(result.ackAt, 0));
        if (c.unknown == nullptr) {
            EXPECT_TRUE(record.knows(word));
            continue;
        }
        EXPECT_EQ(word, c.unknown);
        EXPECT_FALSE(record.knows(c.unknown));
        // The refusal is kept in the server's own words for the notice.
        EXPECT_EQ(record.refusalOf(c.unknown).text, QByteArray(c.ack));
        record.begin();
        EXPECT_TRUE(record.knows(c.unknown));
    }
}

TEST(AnswerEpochTest, AnAnswerCountsUntilANewerRequestOrAnotherConnection)
{
    const struct {
        const char *name;
        bool renewed;
        bool reconnected;
        bool holds;
    } cases[] = {
        {"nothing changed", false, false, true},
        {"a newer request overtook it", true, false, false},
        {"asked on the connection before", false, true, false},
        {"both", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRequester requester;
        AnswerEpoch epoch(&requester);
        const AnswerEpoch::Stamp asked = epoch.stamp();
        if (c.renewed)
            epoch.renew();
        if (c.reconnected)
            requester.reconnect();
        EXPECT_EQ(epoch.holds(asked), c.holds);
        // The stamp of a request made now counts, whatever came before.
        EXPECT_TRUE(epoch.holds(epoch.stamp()));
    }
}

TEST(KnownCommandTest, TellsTheViewsOnceWhenTheRecordChangesItsMind)
{
    FakeRequester requester;
    requester.server = [](const std::string &) {
        return std::string("ACK [5@0] {} unknown command \"listplaylists\"\n");
    };
    std::vector<bool> told;
    KnownCommand feature(
        "listplaylists", [&](bool on) { told.push_back(on); }, &requester);
    feature.check();
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(feature.isOn());

    requester.command("listplaylists\n", nullptr, [](const RequestResult &) {});
    requester.answerAll();
    EXPECT_FALSE(feature.isOn());
    feature.check();
    feature.check();
    EXPECT_EQ(told, std::vector<bool>({false}));

    requester.reconnect();
    feature.check();
    EXPECT_TRUE(feature.isOn());
    EXPECT_EQ(told, std::vector<bool>({false, true}));
}

// The session's two connections share one record, begun anew by each connection.
class SessionRecordTest : public LibraryServerTest
{
};

TEST_F(SessionRecordTest, AFeatureHiddenOnOneConnectionReturnsOnTheNext)
{
    const struct {
        const char *name;
        const char *command;
        LibraryModel::Refusal refusal;
    } cases[] = {
        {"MPD", "listplaylists", {5, "unknown command \"listplaylists\""}},
        {"Mopidy", "search", {0, "Not implemented"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.set([&](LibraryModel &m) { m.refusals[c.command] = c.refusal; });
        AnswerEpoch epoch(side);
        const AnswerEpoch::Stamp before = epoch.stamp();
        const QByteArray line =
            QByteArray(c.command) + (c.refusal.code == 0 ? " any \"x\"\n" : "\n");
        bool refused = false;
        side->command(line, nullptr,
                      [&](const RequestResult &result) { refused = result.unknownCommand(); });
        settle();
        EXPECT_TRUE(refused);
        // Heard on the side connection, known to the main one too.
        EXPECT_FALSE(side->knows(c.command));
        EXPECT_FALSE(requester->knows(c.command));
        EXPECT_TRUE(session->isReady());
        EXPECT_TRUE(epoch.holds(before));

        model.set([](LibraryModel &m) { m.refusals.clear(); });
        reconnectSession();
        EXPECT_TRUE(side->knows(c.command));
        EXPECT_TRUE(requester->knows(c.command));
        // What was asked on the connection before is stale on this one.
        EXPECT_FALSE(epoch.holds(before));
        EXPECT_TRUE(epoch.holds(epoch.stamp()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
