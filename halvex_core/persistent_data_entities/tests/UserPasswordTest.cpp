#include "users/User.h"
#include "users/UserPassword.h"

#include "Pbkdf2Hash.h"

#include "test_support/LogCapturingTest.h"

#include <QStringList>

#include <functional>

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

class UserPasswordTest : public LogCapturingTest
{
};

// The SHA-1 form of "secret", what clients may send and older databases hold.
const QString secretSha1 = QStringLiteral("e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4");

TEST_F(UserPasswordTest, StoredFormIsSaltedAndNeitherWireForm)
{
    const QString stored = UserPassword::storedFormOfPassword("secret");
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(secretSha1));
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    EXPECT_NE(UserPassword::storedFormOfPassword("secret"), stored);
    EXPECT_EQ(User::passwordHashFromPassword("secret"), secretSha1);
}

// Which sent texts each check takes, for a password typed as it is, one
// made from its SHA-1 form alone (an older database's value), and a password
// that itself looks like a SHA-1 form.
TEST_F(UserPasswordTest, ChecksTheFormsEachRoadAccepts)
{
    const QString hexLookingPassword = User::passwordHashFromPassword("other");
    struct Case
    {
        const char *name;
        QString stored;
        QString sent;
        bool password;
        bool passwordOrSha1;
    };
    const QList<Case> cases = {
        {"typed, password", UserPassword::storedFormOfPassword("secret"), "secret", true, true},
        {"typed, its SHA-1", UserPassword::storedFormOfPassword("secret"), secretSha1, false, true},
        {"typed, wrong", UserPassword::storedFormOfPassword("secret"), "Secret", false, false},
        {"typed, empty", UserPassword::storedFormOfPassword("secret"), "", false, false},
        {"wrapped, password", UserPassword::storedFormOfSha1(secretSha1), "secret", true, true},
        {"wrapped, its SHA-1", UserPassword::storedFormOfSha1(secretSha1), secretSha1, false, true},
        {"wrapped, upper-case SHA-1", UserPassword::storedFormOfSha1(secretSha1),
         secretSha1.toUpper(), false, false},
        {"hex-looking, password", UserPassword::storedFormOfPassword(hexLookingPassword),
         hexLookingPassword, true, true},
        {"bare SHA-1 stored", secretSha1, secretSha1, false, false},
        {"bare SHA-1 stored, password", secretSha1, "secret", false, false},
        {"empty stored", QString(), QString(), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UserPassword::matchesPassword(c.sent, c.stored), c.password) << c.name;
        EXPECT_EQ(UserPassword::matchesPasswordOrSha1(c.sent, c.stored), c.passwordOrSha1)
            << c.name;
    }
    EXPECT_EQ(criticalCount(), 0);
}

// A login's check costs as many derivations whether or not there is a
// stored text to check against, so its time tells no user name apart;
// matchesSha1, used where no caller is waiting on a guess, skips them.
TEST_F(UserPasswordTest, LoginChecksCostTheSameWithoutAStoredText)
{
    const QString real = UserPassword::storedFormOfPassword("secret");
    const auto derivationsOf = [](const std::function<bool()> &check) {
        const quint64 before = Pbkdf2Hash::verificationCount();
        EXPECT_FALSE(check());
        return Pbkdf2Hash::verificationCount() - before;
    };
    for (const QString &sent : {QStringLiteral("wrong"), User::passwordHashFromPassword("wrong")}) {
        SCOPED_TRACE(sent.toStdString());
        const quint64 password = derivationsOf([&] { return UserPassword::matchesPassword(sent, real); });
        const quint64 either
            = derivationsOf([&] { return UserPassword::matchesPasswordOrSha1(sent, real); });
        EXPECT_EQ(password, 1u);
        for (const QString &stored : {QString(), secretSha1, QStringLiteral("pbkdf2-sha256$x")}) {
            SCOPED_TRACE(stored.toStdString());
            EXPECT_EQ(derivationsOf([&] { return UserPassword::matchesPassword(sent, stored); }),
                      password);
            EXPECT_EQ(derivationsOf([&] { return UserPassword::matchesPasswordOrSha1(sent, stored); }),
                      either);
            EXPECT_EQ(derivationsOf([&] { return UserPassword::matchesSha1(sent, stored); }), 0u);
        }
    }
}

TEST_F(UserPasswordTest, RecognisesOnlyTheBareSha1Form)
{
    EXPECT_TRUE(UserPassword::isBareSha1(secretSha1));
    for (const QString &text :
         {QString(), secretSha1.toUpper(), secretSha1.left(39), secretSha1 + QLatin1Char('0'),
          QString(secretSha1).replace(0, 1, QLatin1Char('g')),
          UserPassword::storedFormOfSha1(secretSha1)})
        EXPECT_FALSE(UserPassword::isBareSha1(text)) << text.toStdString();
}

// Wrapping in bulk keeps the order, whatever thread did which.
TEST_F(UserPasswordTest, WrapsManyInOrder)
{
    QStringList sha1s;
    for (int i = 0; i < 12; ++i)
        sha1s.append(User::passwordHashFromPassword(QString::number(i)));
    const QStringList stored = UserPassword::storedFormsOfSha1(sha1s);
    ASSERT_EQ(stored.size(), sha1s.size());
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(UserPassword::matchesPassword(QString::number(i), stored.at(i))) << i;
        EXPECT_FALSE(UserPassword::matchesPassword(QString::number(i + 1), stored.at(i))) << i;
    }
    EXPECT_TRUE(UserPassword::storedFormsOfSha1({}).isEmpty());
}

} // namespace
} // namespace persistent_data_entities
