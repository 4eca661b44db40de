#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"

#include <QRegularExpression>

using network_message_processor_impl::EmailAddressVerificationData;
using network_message_processor_impl::EmailAddressVerificationDataPool;

namespace {

class EmailAddressVerificationDataPoolTest : public test_support::LogCapturingTest
{
protected:
    ManualClock m_clock;
    EmailAddressVerificationDataPool m_pool{nullptr};
};

TEST_F(EmailAddressVerificationDataPoolTest, CodesAreSixteenUpperCaseHexDigitsAndMatchExactly)
{
    const EmailAddressVerificationData ann = m_pool.create("ann", "ann@example.org");
    const EmailAddressVerificationData bob = m_pool.create("bob", "bob@example.org");
    ASSERT_FALSE(ann.isNull);
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{16}$"));
    EXPECT_TRUE(shape.match(ann.verificationCode).hasMatch()) << qPrintable(ann.verificationCode);
    EXPECT_NE(ann.verificationCode, bob.verificationCode);

    EXPECT_TRUE(m_pool.isPending("ann", "ann@example.org", ann.verificationCode));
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
        EXPECT_FALSE(m_pool.isPending(miss.userName, miss.emailAddress, miss.code))
                << qPrintable(miss.userName + " " + miss.emailAddress + " " + miss.code);
}

// find looks at the age itself: a code past its lifetime is gone even
// before the next second's clean-up.
TEST_F(EmailAddressVerificationDataPoolTest, CodeLivesExactlyItsLifetime)
{
    const EmailAddressVerificationData ann = m_pool.create("ann", "ann@example.org");
    m_clock.advance(EmailAddressVerificationDataPool::lifetimeMillis);
    EXPECT_EQ(m_pool.find("ann").verificationCode, ann.verificationCode);
    EXPECT_TRUE(m_pool.isPending("ann", "ann@example.org", ann.verificationCode));
    m_clock.advance(1);
    EXPECT_TRUE(m_pool.find("ann").isNull);
    EXPECT_FALSE(m_pool.isPending("ann", "ann@example.org", ann.verificationCode));
}

// A new code for a name or an address replaces the earlier one, but not
// within a minute of it: each code is a mail sent.
TEST_F(EmailAddressVerificationDataPoolTest, NewCodeReplacesOnlyAfterThePause)
{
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.userName + " " + c.emailAddress + " " + QString::number(c.afterMillis)));
        EmailAddressVerificationDataPool pool(nullptr);
        const EmailAddressVerificationData ann = pool.create("ann", "ann@example.org");
        m_clock.advance(c.afterMillis);
        const EmailAddressVerificationData second = pool.create(c.userName, c.emailAddress);
        EXPECT_EQ(!second.isNull, c.isCreated);
        EXPECT_EQ(pool.isPending("ann", "ann@example.org", ann.verificationCode), c.annKeepsHerCode);
        if (c.isCreated) {
            EXPECT_TRUE(pool.isPending(c.userName, c.emailAddress, second.verificationCode));
        }
    }
}

// Anonymous peers cannot fill the memory: a full pool makes no code until
// codes expire.
TEST_F(EmailAddressVerificationDataPoolTest, FullPoolRefusesUntilCodesExpire)
{
    for (int i = 0; i < EmailAddressVerificationDataPool::maxEntryCount; ++i) {
        const QString name = QStringLiteral("user%1").arg(i);
        ASSERT_FALSE(m_pool.create(name, name + QStringLiteral("@example.org")).isNull) << i;
    }
    EXPECT_TRUE(m_pool.create("late", "late@example.org").isNull);
    m_clock.advance(EmailAddressVerificationDataPool::lifetimeMillis + 1);
    EXPECT_FALSE(m_pool.create("late", "late@example.org").isNull);
    EXPECT_TRUE(m_pool.find("user0").isNull);
}

} // namespace
