/*
 * Tests the in-memory pool of e-mail verification codes against a manual clock: the form of each
 * code and its exact matching, its lifetime, the pause before a name or address gets a new code,
 * the pool's capacity, the limits per source, and voiding after wrong tries. Each test makes codes
 * with create, checks them with tryCode or find, and moves m_clock to cross the limit under test.
 * The fixture captures log lines, so refusals and voided codes are counted as warnings. Most tests
 * build a fresh pool per case while m_clock keeps running, so only the advance made inside a case
 * matters.
 */
#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"

#include <QHostAddress>
#include <QRegularExpression>

using network_message_processor_impl::EmailAddressVerificationData;
using network_message_processor_impl::EmailAddressVerificationDataPool;

namespace {

// The source for tests where the source is not under test; the capacity refusal at the end of
// FullPoolRefusesUntilCodesExpire names this address.
const QHostAddress kSource(QStringLiteral("192.0.2.1"));

class EmailAddressVerificationDataPoolTest : public test_support::LogCapturingTest
{
protected:
    // Counts captured warnings that begin with prefix, for messages whose start is fixed.
    int warningCountStartingWith(const QString &prefix)
    {
        return logs().countStartingWith(QtWarningMsg, prefix);
    }

    // Counts warnings that hold text anywhere in the line; used for refusal reasons, which follow
    // the source's address in the message.
    int warningCountContaining(const QString &text)
    {
        int count = 0;
        for (const test_support::CapturedLogLine &line : logs().lines())
            count += line.type == QtWarningMsg && line.text.contains(text) ? 1 : 0;
        return count;
    }

    // Declared before m_pool, so the clock is constructed first and destroyed last, as C++ builds
    // members in declaration order.
    ManualClock m_clock;
    EmailAddressVerificationDataPool m_pool{nullptr};
};

// Two codes made one after the other must differ. Each miss changes one of code, address case,
// name case or name, and tryCode rejects all of them. Matching is exact in letter case here,
// although the renewal pause treats addresses in any case as one mailbox.
TEST_F(EmailAddressVerificationDataPoolTest, CodesAreSixteenUpperCaseHexDigitsAndMatchExactly)
{
    const EmailAddressVerificationData ann = m_pool.create("ann", "ann@example.org", kSource);
    const EmailAddressVerificationData bob = m_pool.create("bob", "bob@example.org", kSource);
    ASSERT_FALSE(ann.isNull);
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{16}$"));
    EXPECT_TRUE(shape.match(ann.verificationCode).hasMatch()) << qPrintable(ann.verificationCode);
    EXPECT_NE(ann.verificationCode, bob.verificationCode);

    EXPECT_TRUE(m_pool.tryCode("ann", "ann@example.org", ann.verificationCode));
    const struct
    {
        QString userName;
        QString emailAddress;
        QString code;
    } misses[] = {
        {"ann", "ann@example.org", bob.verificationCode},
        {"ann", "ANN@example.org", ann.verificationCode},
        {"Ann", "ann@example.org", ann.verificationCode},
        {"bob", "ann@example.org", ann.verificationCode},
    };
    for (const auto &miss : misses)
        EXPECT_FALSE(m_pool.tryCode(miss.userName, miss.emailAddress, miss.code))
                << qPrintable(miss.userName + " " + miss.emailAddress + " " + miss.code);
}

// find looks at the age itself: a code past its lifetime is gone even
// before the next second's clean-up.
TEST_F(EmailAddressVerificationDataPoolTest, CodeLivesExactlyItsLifetime)
{
    const EmailAddressVerificationData ann = m_pool.create("ann", "ann@example.org", kSource);
    // Advancing by exactly lifetimeMillis still finds the code; only one millisecond more makes
    // find return a null entry. So expiry needs an age above the lifetime, not equal to it.
    m_clock.advance(EmailAddressVerificationDataPool::lifetimeMillis);
    EXPECT_EQ(m_pool.find("ann").verificationCode, ann.verificationCode);
    EXPECT_TRUE(m_pool.tryCode("ann", "ann@example.org", ann.verificationCode));
    m_clock.advance(1);
    EXPECT_TRUE(m_pool.find("ann").isNull);
    EXPECT_FALSE(m_pool.tryCode("ann", "ann@example.org", ann.verificationCode));
}

// A new code for a name or an address replaces the earlier one, but not
// within a minute of it: each code is a mail sent. An address in other
// letter case is the same mailbox.
TEST_F(EmailAddressVerificationDataPoolTest, NewCodeReplacesOnlyAfterThePause)
{
    // Each case makes ann's code, waits afterMillis, then asks for a second code. At pause - 1,
    // any shared name or address (in any letter case) is refused and ann's code stays. At pause,
    // the second code replaces hers. Bob with his own address is served at once and leaves hers
    // alone.
    constexpr qint64 pause = EmailAddressVerificationDataPool::renewalPauseMillis;
    const struct
    {
        QString userName;
        QString emailAddress;
        qint64 afterMillis;
        bool isCreated;
        bool annKeepsHerCode;
    } cases[] = {
        {"ann", "ann@example.org", pause - 1, false, true},
        {"ann", "other@example.org", pause - 1, false, true},
        {"bob", "ann@example.org", pause - 1, false, true},
        {"ann", "ann@example.org", pause, true, false},
        {"ann", "other@example.org", pause, true, false},
        {"bob", "ann@example.org", pause, true, false},
        {"bob", "bob@example.org", 0, true, true},
        {"bob", "ANN@Example.ORG", pause - 1, false, true},
        {"bob", "Ann@example.org", pause, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.userName + " " + c.emailAddress + " " + QString::number(c.afterMillis)));
        // A fresh pool per case, so earlier cases leave no codes or pauses behind.
        EmailAddressVerificationDataPool pool(nullptr);
        const EmailAddressVerificationData ann = pool.create("ann", "ann@example.org", kSource);
        m_clock.advance(c.afterMillis);
        const EmailAddressVerificationData second = pool.create(c.userName, c.emailAddress, kSource);
        // A refused create returns an entry with isNull set, not an error.
        EXPECT_EQ(!second.isNull, c.isCreated);
        EXPECT_EQ(pool.tryCode("ann", "ann@example.org", ann.verificationCode), c.annKeepsHerCode);
        if (c.isCreated) {
            EXPECT_TRUE(pool.tryCode(c.userName, c.emailAddress, second.verificationCode));
        }
    }
}

// Anonymous peers cannot fill the memory: a full pool makes no code until
// codes expire.
TEST_F(EmailAddressVerificationDataPoolTest, FullPoolRefusesUntilCodesExpire)
{
    // Fills the pool to maxEntryCount. Each entry gets its own name, address and source, so no
    // per-source limit refuses before the capacity does.
    for (int i = 0; i < EmailAddressVerificationDataPool::maxEntryCount; ++i) {
        const QString name = QStringLiteral("user%1").arg(i);
        const QHostAddress source(quint32(0x0A000000 + i));
        ASSERT_FALSE(m_pool.create(name, name + QStringLiteral("@example.org"), source).isNull) << i;
    }
    EXPECT_TRUE(m_pool.create("late", "late@example.org", kSource).isNull);
    // The expected text gives the capacity as 10000 and names the refused source, with exactly one
    // warning for the one refusal.
    EXPECT_EQ(warningCountStartingWith("Verification code refused to 192.0.2.1: the pool holds 10000 codes"), 1);
    // One millisecond past the lifetime every filling code has expired. So the late request gets a
    // code, and user0 can no longer be found.
    m_clock.advance(EmailAddressVerificationDataPool::lifetimeMillis + 1);
    EXPECT_FALSE(m_pool.create("late", "late@example.org", kSource).isNull);
    EXPECT_TRUE(m_pool.find("user0").isNull);
}

// One peer may take a share of the pool and a few codes a minute, never
// the whole: others still get theirs. A host picks IPv6 addresses in its
// /64 at will, so that network is one source.
TEST_F(EmailAddressVerificationDataPoolTest, SourcesTakeTheirShareOnly)
{
    // Requests cycle through a case's sources by i % size. An IPv4 address and its IPv6-mapped
    // form count as one source, as do two addresses in one /64.
    const QList<QHostAddress> v4{kSource};
    const QList<QHostAddress> v4Mapped{kSource, QHostAddress(QStringLiteral("::ffff:192.0.2.1"))};
    const QList<QHostAddress> one64{QHostAddress(QStringLiteral("2001:db8:0:1::1")),
                                    QHostAddress(QStringLiteral("2001:db8:0:1:ffff::2"))};
    const QList<QHostAddress> two64s{QHostAddress(QStringLiteral("2001:db8:0:1::1")),
                                     QHostAddress(QStringLiteral("2001:db8:0:2::1"))};
    const QList<QHostAddress> many{kSource, QHostAddress(QStringLiteral("192.0.2.2")),
                                   QHostAddress(QStringLiteral("198.51.100.1"))};
    using Limits = EmailAddressVerificationDataPool::SourceLimits;
    // With default limits one source gets 3 codes a minute: one64 asked 5, made 3. Two /64s make 3
    // each (6 of 6), and three IPv4 sources make 9 of 9. With limits {1, 1000} one address stops
    // at 100 held codes, and with {3, 1000} at 300.
    const struct
    {
        const char *name;
        Limits limits;
        QList<QHostAddress> sources;
        int asked;
        int created;
        const char *refusal;
        bool isShareTaken;
    } cases[] = {
        {"one address, a few a minute", Limits(), v4, 5, 3,
         "the source has made 3 codes within a minute", false},
        {"an IPv4 address mapped into IPv6 is that address", Limits(), v4Mapped, 5, 3,
         "the source has made 3 codes within a minute", false},
        {"addresses of one IPv6 /64", Limits(), one64, 5, 3,
         "the source has made 3 codes within a minute", false},
        {"two IPv6 /64s", Limits(), two64s, 6, 6, nullptr, false},
        {"three addresses", Limits(), many, 9, 9, nullptr, false},
        {"one address at its share", {1, 1000}, v4, 150, 100, "the source holds 100 codes", true},
        {"a share set larger", {3, 1000}, v4, 400, 300, "the source holds 300 codes", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EmailAddressVerificationDataPool pool(nullptr);
        pool.setSourceLimits(c.limits);
        int created = 0;
        for (int i = 0; i < c.asked; ++i) {
            const QString name = QStringLiteral("user%1").arg(i);
            const QHostAddress &source = c.sources[i % c.sources.size()];
            created += pool.create(name, name + QStringLiteral("@example.org"), source).isNull ? 0 : 1;
        }
        EXPECT_EQ(created, c.created);
        // The number of refusal lines is capped. In the first case 2 refusals log 2 lines; in "one
        // address at its share" 50 refusals log only 10.
        if (c.refusal) {
            // Budgeted: ten lines a minute, then one that counts the rest.
            EXPECT_EQ(warningCountContaining(QString::fromLatin1(c.refusal)),
                      std::min(c.asked - c.created, 10));
        }
        // After a source is refused, a request from an unrelated address is still served.
        EXPECT_FALSE(pool.create("other", "other@example.org", QHostAddress(QStringLiteral("203.0.113.9"))).isNull);

        // A minute on, the rate allows more; the share stays taken until
        // codes expire.
        m_clock.advance(60000);
        const EmailAddressVerificationData later = pool.create("later", "later@example.org", c.sources.first());
        // isShareTaken separates the two kinds of refusal: the per-minute rate clears after 60000,
        // but a full share stays full until codes expire.
        EXPECT_EQ(later.isNull, c.isShareTaken);
        // After a further lifetime every code made in the case has expired, so even a source at
        // its share gets a new code.
        m_clock.advance(EmailAddressVerificationDataPool::lifetimeMillis);
        EXPECT_FALSE(pool.create("last", "last@example.org", c.sources.first()).isNull);
    }
}

// Five wrong tries on a user name void its code, whoever made them and
// whatever they got wrong; tries on other names do not count, and a right
// try counts nothing.
TEST_F(EmailAddressVerificationDataPoolTest, CodeIsVoidAfterFiveWrongTries)
{
    // Kinds of try on ann's code: a wrong code, the right code with the address in other case,
    // ann's code offered for bob, and the right try.
    enum Try { WrongCode, WrongAddress, OtherName, Right };
    const struct
    {
        const char *name;
        QList<Try> tries;
        bool isStillGood;
    } cases[] = {
        {"four wrong codes", {WrongCode, WrongCode, WrongCode, WrongCode}, true},
        {"five wrong codes", {WrongCode, WrongCode, WrongCode, WrongCode, WrongCode}, false},
        {"wrong codes and addresses", {WrongAddress, WrongCode, WrongAddress, WrongCode, WrongAddress},
         false},
        {"right tries between", {WrongCode, Right, WrongCode, Right, WrongCode, WrongCode, Right}, true},
        {"tries on another name", {OtherName, OtherName, OtherName, OtherName, OtherName, OtherName}, true},
        {"four, then the right one", {WrongCode, WrongCode, WrongCode, WrongCode, Right, WrongCode}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        EmailAddressVerificationDataPool pool(nullptr);
        const EmailAddressVerificationData ann = pool.create("ann", "ann@example.org", kSource);
        const EmailAddressVerificationData bob = pool.create("bob", "bob@example.org", kSource);
        // Picks a wrong code that can never equal ann's real one, whatever code the pool made.
        const QString wrongCode = ann.verificationCode == "0123456789ABCDEF" ? "FEDCBA9876543210"
                                                                            : "0123456789ABCDEF";
        for (const Try t : c.tries) {
            switch (t) {
            case WrongCode:
                EXPECT_FALSE(pool.tryCode("ann", "ann@example.org", wrongCode));
                break;
            case WrongAddress:
                EXPECT_FALSE(pool.tryCode("ann", "Ann@example.org", ann.verificationCode));
                break;
            case OtherName:
                EXPECT_FALSE(pool.tryCode("bob", "bob@example.org", ann.verificationCode));
                break;
            // The result is not checked because it depends on the case. In "four, then the right
            // one" the right try still succeeds, and the wrong try after it is the fifth, which
            // voids the code.
            case Right:
                pool.tryCode("ann", "ann@example.org", ann.verificationCode);
                break;
            }
        }
        // Trace of "right tries between": 4 wrong tries in all, so the code still holds. Right
        // tries reset nothing, which is why "four, then the right one" ends void.
        EXPECT_EQ(pool.tryCode("ann", "ann@example.org", ann.verificationCode), c.isStillGood);
        EXPECT_EQ(warningCountStartingWith("Verification code of the user name ann is void after 5 wrong tries"),
                  c.isStillGood ? 0 : 1);
        // A void code still holds the name and the address for the pause.
        EXPECT_TRUE(pool.create("ann", "ann@example.org", kSource).isNull);
        // Advancing exactly renewalPauseMillis is enough; NewCodeReplacesOnlyAfterThePause shows
        // the same boundary.
        m_clock.advance(EmailAddressVerificationDataPool::renewalPauseMillis);
        const EmailAddressVerificationData renewed = pool.create("ann", "ann@example.org", kSource);
        EXPECT_TRUE(pool.tryCode("ann", "ann@example.org", renewed.verificationCode));
    }
}

} // namespace
