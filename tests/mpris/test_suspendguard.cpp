// The window after logind's sleep announcement in which a pause or stop is dropped.
#include <QMetaObject>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "mpris/suspendguard.h"

namespace
{

// One announcement to replay: at counts milliseconds from the test's base time, and sleeping is
// the argument of the announcement, true before sleep and false on waking.
struct Event {
    qint64 at;
    bool sleeping;
};

struct GuardCase {
    const char *name;
    bool pauseOnSuspend;
    std::vector<Event> events;
    qint64 askedAt;
    bool holdsBack;
};

// googletest finds this by its argument type and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const GuardCase &c, std::ostream *out)
{
    *out << c.name;
}

class SuspendWindow : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(SuspendWindow, HoldsBackOnlyWithinTwoSecondsOfTheAnnouncement)
{
    const GuardCase &c = GetParam();
    qint64 now = 100000;
    SuspendGuard guard;
    // The clock reads now by reference, so assigning now moves the guard's time and no test has to
    // wait.
    guard.setClock([&] { return now; });
    guard.setPauseOnSuspend(c.pauseOnSuspend);
    for (const Event &event : c.events) {
        now = 100000 + event.at;
        // The direct connection runs the slot before this returns, so the guard sees the time set
        // just above; a slot that cannot be found makes the call return false.
        ASSERT_TRUE(QMetaObject::invokeMethod(&guard, "prepareForSleep", Qt::DirectConnection,
                                              Q_ARG(bool, event.sleeping)));
    }
    now = 100000 + c.askedAt;
    EXPECT_EQ(guard.holdsBack(), c.holdsBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuspendWindow,
    ::testing::Values(
        GuardCase{"NoAnnouncement", false, {}, 0, false},
        GuardCase{"AtOnce", false, {{0, true}}, 0, true},
        GuardCase{"AtTheEdge", false, {{0, true}}, 2000, true},
        GuardCase{"JustAfter", false, {{0, true}}, 2001, false},
        GuardCase{"Allowed", true, {{0, true}}, 10, false},
        // The clock stands still in sleep: waking ends the window at once.
        GuardCase{"AfterWaking", false, {{0, true}, {300, false}}, 400, false},
        GuardCase{"SecondSleep", false, {{0, true}, {300, false}, {5000, true}}, 5500, true}),
    [](const ::testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.name); });

} // namespace
