// Tests of the words for a server that did not answer in time: the time-out they name, and
// a longer one suggested only while the settings allow a longer one; and of the refusals that
// only a password mends, which are not tried again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "controller/notice/connectionnotice.h"
#include "controller/session/link.h"
#include "protocol/mpd.h"

namespace
{

// Builds LinkFailure values by hand and checks what ConnectionNotice::describe makes of them, so
// the tests themselves start no server and wait for no time-out. Two tables of cases each feed one
// parameterised test: a row gives the failure to fill in and the exact text expected, and a
// refusal row also gives the expected retry flag and password offer. Both tests pass the same host
// and port, which the expected texts repeat.
struct TimeoutCase {
    const char *name;
    int error;
    // The wait for the greeting ran out (for a failed greeting).
    bool timedOut;
    // Zero stands for a time-out that is not known: the notice then says "in time" in place of a
    // number of seconds.
    double timeoutSeconds;
    std::string notice;
};

// GoogleTest finds this overload by the argument's type, so it must stay in the namespace of
// TimeoutCase; a failure then names the case instead of dumping its bytes.
void PrintTo(const TimeoutCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::string noAnswer = "example.org:6600 did not answer";
// Starts with the full stop that ends the sentence before it, so a notice without the suggestion
// ends in "60 s" with no full stop.
const std::string suggestion =
    ". A slow server may need a longer time-out: Menu, Options, Server time-out";

class TimeoutNoticeTest : public ::testing::TestWithParam<TimeoutCase>
{
};

TEST_P(TimeoutNoticeTest, NamesTheTimeOutAndSuggestsALongerOneOnlyBelowTheLongest)
{
    const TimeoutCase &c = GetParam();
    LinkFailure failure;
    failure.result.error = c.error;
    failure.stage = c.error == MpdErrNoGreeting ? LinkFailure::Greeting : LinkFailure::Exchange;
    failure.timedOut = c.timedOut;
    const ConnectionNotice notice =
        ConnectionNotice::describe(failure, QStringLiteral("example.org"), 6600, c.timeoutSeconds);
    EXPECT_EQ(notice.text().toStdString(), c.notice);
    EXPECT_TRUE(notice.retryable());
}

// The rows at 59.5 and 60 enclose the limit: the first still gets the suggestion, the second does
// not. The names become parts of test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    TimeOuts, TimeoutNoticeTest,
    ::testing::Values(
        TimeoutCase{"TheDefaultSecond", MpdErrTimeout, false, 1.0,
                    noAnswer + " within 1 s" + suggestion},
        TimeoutCase{"ATenth", MpdErrTimeout, false, 0.1, noAnswer + " within 0.1 s" + suggestion},
        TimeoutCase{"TenSeconds", MpdErrTimeout, false, 10, noAnswer + " within 10 s" + suggestion},
        TimeoutCase{"JustBelowTheLongest", MpdErrTimeout, false, 59.5,
                    noAnswer + " within 59.5 s" + suggestion},
        TimeoutCase{"TheLongest", MpdErrTimeout, false, 60, noAnswer + " within 60 s"},
        TimeoutCase{"NoGreetingInTheLongest", MpdErrNoGreeting, true, 60,
                    noAnswer + " within 60 s"},
        TimeoutCase{"NoTimeOutGiven", MpdErrTimeout, false, 0, noAnswer + " in time" + suggestion}),
    [](const ::testing::TestParamInfo<TimeoutCase> &info) { return std::string(info.param.name); });

struct RefusalCase {
    const char *name;
    LinkFailure::Stage stage;
    int ackCode;
    const char *line;
    bool passwordSet;
    std::string notice;
    bool retryable;
    bool offersPassword;
};

void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusalNoticeTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusalNoticeTest, APasswordRefusalNamesThePasswordAndIsNotRetried)
{
    const RefusalCase &c = GetParam();
    LinkFailure failure;
    failure.stage = c.stage;
    failure.result.error = MpdErrAck;
    failure.result.ackCode = c.ackCode;
    failure.result.text = c.line;
    const ConnectionNotice notice = ConnectionNotice::describe(
        failure, QStringLiteral("example.org"), 6600, 1.0, c.passwordSet);
    EXPECT_EQ(notice.text().toStdString(), c.notice);
    EXPECT_EQ(notice.retryable(), c.retryable);
    EXPECT_EQ(notice.offersPassword(), c.offersPassword);
}

const char noPermission[] = "ACK [4@0] {status} you don't have permission for \"status\"";

// Code 4 is worded differently with and without a password set, yet neither notice is retryable. A
// refusal in the Password stage gets a fixed text without the address or the server's own words;
// code 50 stays retryable and offers no password.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalNoticeTest,
    ::testing::Values(
        RefusalCase{"PermissionWithoutAPassword", LinkFailure::Exchange, 4, noPermission, false,
                    "example.org:6600 needs a password: you don't have permission for \"status\"",
                    false, true},
        RefusalCase{"PermissionWithAPassword", LinkFailure::Exchange, 4, noPermission, true,
                    "example.org:6600 does not allow this with the password set: you don't have "
                    "permission for \"status\"",
                    false, true},
        RefusalCase{"ThePasswordRefused", LinkFailure::Password, 3,
                    "ACK [3@0] {password} incorrect password", true,
                    "The server refused the password", false, true},
        RefusalCase{"AnotherRefusal", LinkFailure::Exchange, 50, "ACK [50@0] {play} No such song",
                    false, "example.org:6600 refused: No such song", true, false}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char **argv)
{
    // Qt keeps using argc and argv while the application object lives; both belong to main, so
    // they outlast it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
