#include "LoginThrottle.h"

#include "engine/Engine.h"
#include "engine/LocalDataItemEngine.h"
#include "storage_impl/StorageImpl.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QHostAddress>

#include <memory>
#include <vector>

namespace {

using halvex_server_core::LoginThrottle;
using halvex_server_core::LoginThrottleLimits;
using halvex_server_core::LoginTry;

constexpr qint64 minuteMillis = 60 * 1000;
constexpr qint64 dayMillis = 24 * 60 * minuteMillis;

class LoginThrottleTest : public test_support::LogCapturingTest
{
protected:
    static LoginThrottleLimits limits()
    {
        LoginThrottleLimits limits;
        limits.burstTries = 5;
        limits.refillIntervalMillis = minuteMillis;
        limits.maxTrackedPairs = 1000;
        // One more each six minutes.
        limits.accountFailuresPerHour = 10;
        return limits;
    }

    // What became of a try: decided at once or when it stopped waiting.
    struct Try
    {
        bool isDecided = false;
        LoginTry loginTry;
    };

    // A try of the name from the address, kept running when admitted.
    Try &start(LoginThrottle &throttle, const char *name, const char *address)
    {
        m_tries.push_back(std::make_unique<Try>());
        Try *started = m_tries.back().get();
        std::optional<LoginTry> decided
            = throttle.startTry(QString::fromUtf8(name), QHostAddress(QString::fromLatin1(address)),
                                &m_context, [started](LoginTry loginTry) {
                                    started->isDecided = true;
                                    started->loginTry = std::move(loginTry);
                                });
        if (decided)
            *started = Try {true, std::move(*decided)};
        return *started;
    }

    // A try that nothing else runs beside: whether it was checked, ended as
    // a wrong password.
    bool fail(LoginThrottle &throttle, const char *name, const char *address)
    {
        return end(start(throttle, name, address), &LoginTry::fail);
    }

    // The same, ended as a right one.
    bool succeed(LoginThrottle &throttle, const char *name, const char *address)
    {
        return end(start(throttle, name, address), &LoginTry::succeed);
    }

    static bool end(Try &started, void (LoginTry::*outcome)())
    {
        EXPECT_TRUE(started.isDecided);
        const bool isChecked = started.loginTry.isAdmitted();
        (started.loginTry.*outcome)();
        return isChecked;
    }

    int warningCount(const char *prefix) { return logs().countStartingWith(QtWarningMsg, prefix); }

    ManualClock m_clock;
    QObject m_context;
    std::vector<std::unique_ptr<Try>> m_tries;
};

// Rows in order, each run `times` times after the clock has moved by
// advanceMillis, nothing else running: whether the try was let through to
// its password check.
TEST_F(LoginThrottleTest, BoundsFailuresPerNameAndSource)
{
    enum Outcome { Fails, Succeeds };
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
        {"so is the right password", 0, 1, Succeeds, "alice", "10.0.0.1", false},
        {"another address is not slowed", 0, 5, Fails, "alice", "10.0.0.2", true},
        {"another name is not slowed", 0, 5, Fails, "bob", "10.0.0.1", true},
        {"successes never count", 0, 50, Succeeds, "carol", "10.0.0.1", true},
        {"nor between failures", 0, 4, Fails, "carol", "10.0.0.1", true},
        {"... of the same pair", 0, 20, Succeeds, "carol", "10.0.0.1", true},
        {"... which still has one try", 0, 1, Fails, "carol", "10.0.0.1", true},
        {"... and no more", 0, 1, Succeeds, "carol", "10.0.0.1", false},
        {"the IPv4-mapped form is the same address", 0, 1, Fails, "alice", "::ffff:10.0.0.1",
         false},
        {"a name differing in case is the same name", 0, 1, Fails, "Alice", "10.0.0.1", false},
        {"so is one with spaces around", 0, 1, Fails, " ALICE ", "10.0.0.1", false},
        {"just before a try refills", minuteMillis - 1, 1, Fails, "alice", "10.0.0.1", false},
        {"one try refilled", 1, 1, Fails, "alice", "10.0.0.1", true},
        {"only one", 0, 1, Fails, "alice", "10.0.0.1", false},
        {"an IPv6 address", 0, 5, Fails, "dave", "2001:db8::1", true},
        {"counts by its /64", 0, 1, Fails, "dave", "2001:db8::2", false},
        {"another /64 is not slowed", 0, 1, Fails, "dave", "2001:db8:0:1::1", true},
        {"a full bucket again", 5 * minuteMillis, 5, Fails, "alice", "10.0.0.1", true},
        {"past it again", 0, 1, Fails, "alice", "10.0.0.1", false},
    };
    LoginThrottleLimits generous = limits();
    generous.accountFailuresPerHour = 1000;
    LoginThrottle throttle(generous, nullptr, nullptr);
    qint64 refused = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        m_clock.advance(step.advanceMillis);
        for (int i = 0; i < step.times; ++i) {
            const bool isChecked = step.outcome == Fails
                ? fail(throttle, step.name, step.address)
                : succeed(throttle, step.name, step.address);
            EXPECT_EQ(isChecked, step.isChecked) << "try " << i + 1;
            refused += isChecked ? 0 : 1;
        }
    }
    EXPECT_EQ(throttle.refusedTries(), refused);
    EXPECT_EQ(throttle.refusedPastCeiling(), 0);
    EXPECT_EQ(throttle.runningTries(), 0);
    EXPECT_EQ(warningCount("Too many wrong passwords for the user name \"alice\" from 10.0.0.1:"),
              5);
}

// Tries that arrive while the burst's checks run are counted as they start:
// of a thousand at once, five are checked; the others wait, and go as the
// checks end, each in turn.
TEST_F(LoginThrottleTest, ATryIsCountedBeforeItIsChecked)
{
    LoginThrottle throttle(limits(), nullptr, nullptr);
    std::vector<Try *> tries;
    for (int i = 0; i < 1000; ++i)
        tries.push_back(&start(throttle, "alice", "10.0.0.1"));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(tries[i]->isDecided, i < 5) << i;
    EXPECT_EQ(throttle.runningTries(), 5);
    EXPECT_EQ(throttle.waitingTries(), 995);

    // A right password gives its try back to the first waiting.
    tries[0]->loginTry.succeed();
    EXPECT_TRUE(tries[5]->isDecided && tries[5]->loginTry.isAdmitted());
    EXPECT_FALSE(tries[6]->isDecided);
    // So does a check that said nothing of the password.
    tries[1]->loginTry.withdraw();
    EXPECT_TRUE(tries[6]->isDecided && tries[6]->loginTry.isAdmitted());
    // A wrong one keeps it; the others still run.
    tries[2]->loginTry.fail();
    EXPECT_FALSE(tries[7]->isDecided);
    // When the last check ends wrong, nothing could give a try back: the
    // waiting are refused, unchecked.
    for (int i : {3, 4, 5})
        tries[i]->loginTry.fail();
    EXPECT_FALSE(tries[7]->isDecided);
    tries[6]->loginTry = LoginTry(); // gone unended: counted as wrong
    for (int i = 7; i < 1000; ++i)
        ASSERT_TRUE(tries[i]->isDecided && !tries[i]->loginTry.isAdmitted()) << i;
    EXPECT_EQ(throttle.refusedTries(), 993);
    EXPECT_EQ(throttle.runningTries(), 0);
    EXPECT_EQ(throttle.waitingTries(), 0);
    EXPECT_FALSE(fail(throttle, "alice", "10.0.0.1"));
}

// A waiting try whose owner is gone is passed over; past the bound of
// waiting tries, one is refused at once.
TEST_F(LoginThrottleTest, WaitingIsBoundedAndEndsWithItsOwner)
{
    LoginThrottleLimits bounded = limits();
    bounded.burstTries = 1;
    bounded.maxWaitingTries = 2;
    LoginThrottle throttle(bounded, nullptr, nullptr);
    Try &running = start(throttle, "alice", "10.0.0.1");
    ASSERT_TRUE(running.loginTry.isAdmitted());

    bool isGoneOwnerCalled = false;
    auto owner = std::make_unique<QObject>();
    EXPECT_FALSE(throttle.startTry(QStringLiteral("alice"),
                                   QHostAddress(QStringLiteral("10.0.0.1")), owner.get(),
                                   [&](LoginTry) { isGoneOwnerCalled = true; }));
    Try &waiting = start(throttle, "alice", "10.0.0.1");
    EXPECT_FALSE(waiting.isDecided);
    Try &overTheBound = start(throttle, "alice", "10.0.0.1");
    EXPECT_TRUE(overTheBound.isDecided && !overTheBound.loginTry.isAdmitted());

    owner.reset();
    running.loginTry.succeed();
    EXPECT_FALSE(isGoneOwnerCalled);
    EXPECT_TRUE(waiting.isDecided && waiting.loginTry.isAdmitted());
    EXPECT_EQ(throttle.waitingTries(), 0);
}

// Past a name's ceiling only the sources that logged in as it are checked;
// a success never counts, and a known source's failures count too.
TEST_F(LoginThrottleTest, PastTheCeilingOfANameOnlyItsKnownSourcesAreChecked)
{
    LoginThrottle throttle(limits(), nullptr, nullptr);
    ASSERT_TRUE(succeed(throttle, "alice", "10.0.1.1"));
    ASSERT_TRUE(succeed(throttle, "alice", "2001:db8:1:1::1"));
    const struct
    {
        const char *what;
        qint64 advanceMillis;
        bool isWrong;
        const char *name;
        const char *address;
        bool isChecked;
    } rows[] = {
        {"wrong from many sources", 0, true, "alice", "10.0.0.1", true},
        {"", 0, true, "alice", "10.0.0.2", true},
        {"", 0, true, "alice", "10.0.0.3", true},
        {"", 0, true, "alice", "10.0.0.4", true},
        {"", 0, true, "alice", "10.0.0.5", true},
        {"", 0, true, "alice", "10.0.0.6", true},
        {"", 0, true, "alice", "10.0.0.7", true},
        {"", 0, true, "alice", "10.0.0.8", true},
        {"one under the ceiling", 0, true, "ALICE", "10.0.0.9", true},
        {"rights in between never count", 0, false, "alice", "10.0.1.1", true},
        {"the tenth reaches it", 0, true, "alice", "10.0.0.10", true},
        {"an unknown source is refused, a right password too", 0, false, "alice", "10.0.0.11",
         false},
        {"so is one of the sources that guessed", 0, true, "alice", "10.0.0.1", false},
        {"the known source is checked", 0, false, "alice", "10.0.1.1", true},
        {"the other one by its /64", 0, false, "alice", "2001:db8:1:1::2", true},
        {"its wrong passwords too", 0, true, "alice", "10.0.1.1", true},
        {"other names are not slowed", 0, true, "bob", "10.0.0.11", true},
        {"the refill waits for the known source's failure", 6 * minuteMillis, false, "alice",
         "10.0.0.11", false},
        {"one more", 6 * minuteMillis, true, "alice", "10.0.0.11", true},
        {"and no more", 0, true, "alice", "10.0.0.12", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        m_clock.advance(row.advanceMillis);
        EXPECT_EQ(row.isWrong ? fail(throttle, row.name, row.address)
                              : succeed(throttle, row.name, row.address),
                  row.isChecked)
            << row.address;
    }
    EXPECT_EQ(throttle.refusedPastCeiling(), 4);
    EXPECT_EQ(throttle.refusedTries(), 0);
    EXPECT_EQ(warningCount("The user name \"alice\" has reached its ceiling of 10 wrong passwords "
                           "an hour: logins from sources that have not logged in as it within 30 "
                           "days are refused unchecked"),
              2);
    EXPECT_EQ(warningCount("The user name \"alice\" is past its ceiling of 10 wrong passwords an "
                           "hour - the login from 10.0.0.11, which has not logged in as it within "
                           "30 days, is refused unchecked; refused so far: 1"),
              1);
}

// The log says why a peer hears only failures, but a peer that keeps
// trying cannot fill the log.
TEST_F(LoginThrottleTest, RefusalsAreLoggedWithinABudget)
{
    LoginThrottle throttle(limits(), nullptr, nullptr);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(fail(throttle, "alice", "10.0.0.1"));
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(fail(throttle, "alice", "10.0.0.1"));
    EXPECT_EQ(throttle.refusedTries(), 1000);
    EXPECT_EQ(warningCount("Too many wrong passwords"), 10);

    for (int i = 0; i < 1000; ++i)
        fail(throttle, "bob",
             ("10.1." + QByteArray::number(i / 250) + '.' + QByteArray::number(i % 250))
                 .constData());
    EXPECT_EQ(throttle.refusedPastCeiling(), 990);
    EXPECT_EQ(warningCount("The user name \"bob\""), 10);
    EXPECT_EQ(logs().lines().size(), 20);
}

// What is remembered is bounded: full buckets are not kept at all, and at
// the bound the fullest goes first, counted and logged.
TEST_F(LoginThrottleTest, RemembersABoundedNumberOfPairsForgettingTheFullestFirst)
{
    LoginThrottleLimits bounded = limits();
    bounded.maxTrackedPairs = 3;
    bounded.accountFailuresPerHour = 1000;
    LoginThrottle throttle(bounded, nullptr, nullptr);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(succeed(throttle, QByteArray::number(i).constData(), "10.0.0.1"));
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
    EXPECT_EQ(warningCount("The login throttle is at its bound of 3 user names with sources"), 1);

    // The emptier ones kept their count.
    failTimes("most", 1);
    EXPECT_FALSE(fail(throttle, "most", "10.0.0.1"));
    failTimes("middle", 3);
    EXPECT_FALSE(fail(throttle, "middle", "10.0.0.1"));

    // Buckets that have refilled make room without anything forgotten.
    m_clock.advance(5 * minuteMillis);
    failTimes("late", 1);
    EXPECT_EQ(throttle.trackedPairs(), 1);
    EXPECT_EQ(throttle.forgottenPairs(), 1);
}

// The sources a name was logged in from are kept in the database, as a
// hash and a day each: they outlast a restart, expire after their days and
// are bounded per name.
class KnownLoginSourcesTest : public LoginThrottleTest
{
protected:
    void SetUp() override
    {
        LoginThrottleTest::SetUp();
        startEngine();
    }

    void TearDown() override
    {
        m_engine.reset();
        LoginThrottleTest::TearDown();
    }

    void startEngine()
    {
        m_engine.reset();
        m_engine.reset(engine::Engine::create(
            new storage_impl::StorageImpl(tempPath() + QStringLiteral("/server.db"), nullptr),
            nullptr));
    }

    // The server stops after its writes are committed, and starts again.
    void restart()
    {
        ASSERT_TRUE(test_support::waitUntil([this] { return !m_engine->hasUncommittedWrites(); }));
        startEngine();
    }

    std::unique_ptr<LoginThrottle> newThrottle(int maxKnownSourceAccounts = 100 * 1000)
    {
        LoginThrottleLimits known = limits();
        known.maxKnownSourcesPerAccount = 2;
        known.maxKnownSourceAccounts = maxKnownSourceAccounts;
        return std::make_unique<LoginThrottle>(known, m_engine->localDataItemEngine(), nullptr);
    }

    qsizetype storedItemCount()
    {
        return m_engine->localDataItemEngine()
            ->selectLocalDataItemsByDataType(
                persistent_data_entities::LocalDataItemDataType::KnownLoginSources, -1)
            .size();
    }

    // The name spends what is left of its ceiling, from sources it never
    // logged in from.
    void spendCeiling(LoginThrottle &throttle, const char *name)
    {
        for (;;) {
            ++m_guessingSources;
            const QByteArray address = "10.9." + QByteArray::number(m_guessingSources / 250) + '.'
                + QByteArray::number(m_guessingSources % 250 + 1);
            if (!fail(throttle, name, address.constData()))
                return;
        }
    }

    QByteArray storedBytes()
    {
        QByteArray bytes;
        for (const auto &item : m_engine->localDataItemEngine()->selectLocalDataItemsByDataType(
                 persistent_data_entities::LocalDataItemDataType::KnownLoginSources, -1))
            bytes += item.data();
        return bytes;
    }

    std::unique_ptr<engine::Engine> m_engine;
    int m_guessingSources = 0;
};

TEST_F(KnownLoginSourcesTest, OutlastARestartExpireAndAreBoundedPerName)
{
    auto throttle = newThrottle();
    for (const char *address : {"192.0.2.1", "192.0.2.2", "192.0.2.3"})
        ASSERT_TRUE(succeed(*throttle, "alice", address));
    ASSERT_TRUE(succeed(*throttle, "bob", "192.0.2.1"));
    EXPECT_EQ(throttle->knownSourceAccounts(), 2);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg,
                                       "The sources users logged in from are at their bounds of 2 "
                                       "for a user name and 100000 user names, and the oldest are "
                                       "forgotten; forgotten so far: 1 sources, 0 user names"),
              1);
    // One item per name; the addresses are not in it.
    const QByteArray stored = storedBytes();
    EXPECT_FALSE(stored.isEmpty());
    for (const char *address : {"192.0.2.1", "192.0.2.2", "192.0.2.3"}) {
        const QByteArray key = QByteArray::number(QHostAddress(address).toIPv4Address());
        EXPECT_FALSE(stored.contains(key)) << address;
        EXPECT_FALSE(stored.contains(address)) << address;
    }
    throttle.reset();
    restart();

    throttle = newThrottle();
    EXPECT_EQ(throttle->knownSourceAccounts(), 2);
    const struct
    {
        const char *what;
        qint64 advanceMillis;
        const char *address;
        bool isChecked;
    } rows[] = {
        {"the latest two sources are known", 0, "192.0.2.3", true},
        {"", 0, "192.0.2.2", true},
        {"the first was dropped for them", 0, "192.0.2.1", false},
        {"known within 30 days", 29 * dayMillis, "192.0.2.3", true},
        // Its login just now made it known again for 30 days.
        {"not after them", 29 * dayMillis, "192.0.2.2", false},
        {"", 0, "192.0.2.3", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        m_clock.advance(row.advanceMillis);
        spendCeiling(*throttle, "alice");
        EXPECT_EQ(succeed(*throttle, "alice", row.address), row.isChecked);
    }
    // bob's source expired meanwhile: it is dropped at the next start.
    throttle.reset();
    restart();
    throttle = newThrottle();
    EXPECT_EQ(throttle->knownSourceAccounts(), 1);
}

// At the bound of names, the one whose last login is the oldest goes, in
// memory and in the database.
TEST_F(KnownLoginSourcesTest, AtTheBoundOfNamesTheLeastRecentGoes)
{
    auto throttle = newThrottle(2);
    // bob is the one whose last login is the oldest when carol comes.
    const struct
    {
        const char *name;
        const char *address;
    } logins[] = {{"alice", "192.0.2.1"},
                  {"bob", "192.0.2.1"},
                  {"alice", "192.0.2.2"},
                  {"carol", "192.0.2.1"}};
    for (const auto &login : logins) {
        ASSERT_TRUE(succeed(*throttle, login.name, login.address));
        m_clock.advance(dayMillis);
    }
    EXPECT_EQ(throttle->knownSourceAccounts(), 2);
    EXPECT_EQ(storedItemCount(), 2);
    for (const char *name : {"alice", "bob"}) {
        spendCeiling(*throttle, name);
        EXPECT_EQ(succeed(*throttle, name, "192.0.2.1"), QByteArrayView(name) == "alice") << name;
    }
}

} // namespace
