#include "LoginThrottle.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"

#include <QHostAddress>

namespace {

using halvex_server_core::LoginThrottle;
using halvex_server_core::LoginThrottleLimits;

constexpr qint64 minute = 60 * 1000;

class LoginThrottleTest : public test_support::LogCapturingTest
{
protected:
    static LoginThrottleLimits limits(int maxTrackedPairs = 1000)
    {
        LoginThrottleLimits limits;
        limits.burstTries = 5;
        limits.refillIntervalMillis = minute;
        limits.maxTrackedPairs = maxTrackedPairs;
        return limits;
    }

    // A wrong password: a try let through to its check counts as failed.
    bool fail(LoginThrottle &throttle, const char *name, const char *address)
    {
        if (!check(throttle, name, address))
            return false;
        failLater(throttle, name, address);
        return true;
    }

    // A right password, or a check still running.
    bool check(LoginThrottle &throttle, const char *name, const char *address)
    {
        return throttle.mayTry(QString::fromUtf8(name), QHostAddress(QString::fromLatin1(address)));
    }

    // A check let through before ends with a wrong password.
    void failLater(LoginThrottle &throttle, const char *name, const char *address)
    {
        throttle.countFailure(QString::fromUtf8(name), QHostAddress(QString::fromLatin1(address)));
    }

    int warningCount(const char *prefix) { return logs().countStartingWith(QtWarningMsg, prefix); }

    ManualClock m_clock;
};

// Rows in order, each run `times` times after the clock has moved by
// advanceMillis: whether the login was let through to its password check.
TEST_F(LoginThrottleTest, BoundsFailuresPerNameAndAddressOnly)
{
    enum Outcome { Fails, Checks, FailsLater };
    struct Step
    {
        const char *what;
        qint64 advanceMillis;
        int times;
        Outcome outcome;
        const char *name;
        const char *address;
        bool isChecked;
    };
    const Step steps[] = {
        {"a burst of wrong passwords", 0, 5, Fails, "alice", "10.0.0.1", true},
        {"the next is refused", 0, 1, Fails, "alice", "10.0.0.1", false},
        {"so is the right password", 0, 1, Checks, "alice", "10.0.0.1", false},
        {"another address is not slowed", 0, 5, Fails, "alice", "10.0.0.2", true},
        {"another name is not slowed", 0, 5, Fails, "bob", "10.0.0.1", true},
        {"successes never count", 0, 50, Checks, "carol", "10.0.0.1", true},
        {"nor between failures", 0, 4, Fails, "carol", "10.0.0.1", true},
        {"... of the same pair", 0, 20, Checks, "carol", "10.0.0.1", true},
        {"... which still has one try", 0, 1, Fails, "carol", "10.0.0.1", true},
        {"... and no more", 0, 1, Checks, "carol", "10.0.0.1", false},
        {"the IPv4-mapped form is the same address", 0, 1, Fails, "alice", "::ffff:10.0.0.1",
         false},
        {"a name differing in case is another name", 0, 1, Fails, "Alice", "10.0.0.1", true},
        {"just before a try refills", minute - 1, 1, Fails, "alice", "10.0.0.1", false},
        {"one try refilled", 1, 1, Fails, "alice", "10.0.0.1", true},
        {"only one", 0, 1, Fails, "alice", "10.0.0.1", false},
        {"an IPv6 address", 0, 5, Fails, "dave", "2001:db8::1", true},
        {"counts by its /64", 0, 1, Fails, "dave", "2001:db8::2", false},
        {"another /64 is not slowed", 0, 1, Fails, "dave", "2001:db8:0:1::1", true},
        {"a full bucket again", 5 * minute, 5, Fails, "alice", "10.0.0.1", true},
        {"past it again", 0, 1, Fails, "alice", "10.0.0.1", false},
        {"one try left", 0, 4, Fails, "eve", "10.0.0.1", true},
        {"checks running at once all pass", 0, 3, Checks, "eve", "10.0.0.1", true},
        {"and all fail", 0, 3, FailsLater, "eve", "10.0.0.1", true},
        {"each failure counts beyond the burst", 2 * minute, 1, Fails, "eve", "10.0.0.1", false},
        {"and puts the refill off", minute, 1, Fails, "eve", "10.0.0.1", true},
    };
    LoginThrottle throttle(limits(), nullptr);
    qint64 refused = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        m_clock.advance(step.advanceMillis);
        for (int i = 0; i < step.times; ++i) {
            if (step.outcome == FailsLater) {
                failLater(throttle, step.name, step.address);
                continue;
            }
            const bool isChecked = step.outcome == Fails ? fail(throttle, step.name, step.address)
                                                         : check(throttle, step.name, step.address);
            EXPECT_EQ(isChecked, step.isChecked) << "try " << i + 1;
            refused += isChecked ? 0 : 1;
        }
    }
    EXPECT_EQ(throttle.refusedTries(), refused);
    EXPECT_EQ(warningCount("Too many wrong passwords for the user name \"alice\" from 10.0.0.1:"), 5);
}

// The log says why a peer hears only failures, but a peer that keeps
// trying cannot fill the log.
TEST_F(LoginThrottleTest, RefusalsAreLoggedWithinABudget)
{
    LoginThrottle throttle(limits(), nullptr);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(fail(throttle, "alice", "10.0.0.1"));
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(fail(throttle, "alice", "10.0.0.1"));
    EXPECT_EQ(throttle.refusedTries(), 1000);
    EXPECT_EQ(warningCount("Too many wrong passwords"), 10);
    EXPECT_EQ(logs().lines().size(), 10);
}

// What is remembered is bounded: full buckets are not kept at all, and at
// the bound the fullest goes first, counted and logged.
TEST_F(LoginThrottleTest, RemembersABoundedNumberOfPairsForgettingTheFullestFirst)
{
    LoginThrottle throttle(limits(3), nullptr);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(check(throttle, QByteArray::number(i).constData(), "10.0.0.1"));
    EXPECT_EQ(throttle.trackedPairs(), 0);

    const auto failTimes = [&](const char *name, int times) {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(fail(throttle, name, "10.0.0.1"));
    };
    failTimes("most", 4);
    failTimes("fullest", 1);
    failTimes("middle", 2);
    EXPECT_EQ(throttle.trackedPairs(), 3);
    EXPECT_EQ(throttle.forgottenPairs(), 0);
    failTimes("newcomer", 1);
    EXPECT_EQ(throttle.trackedPairs(), 3);
    EXPECT_EQ(throttle.forgottenPairs(), 1);
    EXPECT_EQ(warningCount("The login throttle is at its bound of 3"), 1);

    // The emptier ones kept their count.
    failTimes("most", 1);
    EXPECT_FALSE(fail(throttle, "most", "10.0.0.1"));
    failTimes("middle", 3);
    EXPECT_FALSE(fail(throttle, "middle", "10.0.0.1"));

    // Buckets that have refilled make room without anything forgotten.
    m_clock.advance(5 * minute);
    failTimes("late", 1);
    EXPECT_EQ(throttle.trackedPairs(), 1);
    EXPECT_EQ(throttle.forgottenPairs(), 1);
}

} // namespace
