/*
 * Checks the start-up step wrapBarePasswordHashes, which turns stored passwords held as bare SHA-1
 * forms into salted hashes. Rows are written through UserDao, and the storage is reopened so that
 * the step meets them as an existing database. The step then runs, and the test checks its
 * returned count, its info log line and each stored form through UserPassword. A second start must
 * change nothing and log nothing.
 */
#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/UserDao.h"
#include "users/UserPassword.h"

using persistent_data_entities::User;
using persistent_data_entities::UserPassword;

namespace {

class PasswordHashWrapTest : public StorageFixture
{
protected:
    // Reads back the password text stored for a user, through UserDao.
    QString storedHash(const QString &userName)
    {
        return m_storage->userDao()->findUserByUserName(userName).passwordHash();
    }
};

// An older database: bare SHA-1 forms beside texts that are none (empty,
// upper-case, already wrapped). Only the bare forms change, each to a salted
// hash of itself; the rest of each row stays.
TEST_F(PasswordHashWrapTest, WrapsEveryBareSha1OnceAndNothingElse)
{
    const QString wrapped = UserPassword::storedFormOfPassword("dora");
    // Each row pairs a user with the password text stored for it and whether the step should wrap
    // it; each sample user's password is the user's own name.
    const struct
    {
        const char *userName;
        QString stored;
        bool isWrapped;
    } rows[] = {
        {"anna", User::passwordHashFromPassword("anna"), true},
        {"ben", User::passwordHashFromPassword("ben"), true},
        {"carl", User::passwordHashFromPassword("carl").toUpper(), false},
        {"dora", wrapped, false},
        {"emil", QString(""), false},
    };
    // Ids restart at 1 in both loops, so sampleUser rebuilds the same users for the comparison.
    qint64 userId = 0;
    for (const auto &row : rows) {
        const User sample = sampleUser(++userId, row.userName);
        // Only the password text differs from the sample user; every other field is copied over.
        m_storage->userDao()->insertUser(User(sample.userId(), sample.userName(), row.stored,
                                              sample.status(), sample.isAdmin(),
                                              sample.properties(), sample.createdUtcMillis(),
                                              sample.lastModifiedUtcMillis()));
    }
    // Dropping the storage commits the inserts, and the new storage opens them as a database
    // written earlier.
    reopen();

    EXPECT_EQ(m_storage->wrapBarePasswordHashes(), 2);
    EXPECT_EQ(
        logs().countStartingWith(QtInfoMsg, "Converted 2 stored passwords to salted hashes."), 1);
    // Committed at once, without waiting for the event loop.
    EXPECT_FALSE(m_storage->hasUncommittedWrites());
    userId = 0;
    for (const auto &row : rows) {
        const QString stored = storedHash(row.userName);
        const User sample = sampleUser(++userId, row.userName);
        const User user = m_storage->userDao()->findUserByUserName(row.userName);
        // Here the stored hashes differ from the sample's, so this equality shows that toString
        // leaves the hash out and that the other fields survive the rewrite.
        EXPECT_EQ(user.toString(), sample.toString()) << row.userName;
        if (!row.isWrapped) {
            EXPECT_EQ(stored, row.stored) << row.userName;
            continue;
        }
        // The sample passwords are the user names, so the salted form must still match the name.
        EXPECT_TRUE(UserPassword::matchesPassword(row.userName, stored)) << row.userName;
        // The old bare form must also be accepted against the new stored form.
        EXPECT_TRUE(UserPassword::matchesPasswordOrSha1(row.stored, stored)) << row.userName;
    }

    // A second start finds nothing to do and says nothing.
    const QStringList afterFirst = column0("SELECT PASSWORD_HASH FROM USER ORDER BY USER_ID");
    // A second start over the file that is now wrapped.
    reopen();
    EXPECT_EQ(m_storage->wrapBarePasswordHashes(), 0);
    EXPECT_EQ(column0("SELECT PASSWORD_HASH FROM USER ORDER BY USER_ID"), afterFirst);
    // The log capture spans both storages, so a single line in all means the second run logged
    // nothing.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Converted"), 1);
    EXPECT_EQ(criticalCount(), 0);
}

// The log tells the count, never a hash.
TEST_F(PasswordHashWrapTest, TheLogShowsNoHash)
{
    const User anna = sampleUser(1, "anna");
    m_storage->userDao()->insertUser(anna);
    // Commits the insert before the wrap step runs.
    endTurn();
    ASSERT_EQ(m_storage->wrapBarePasswordHashes(), 1);
    const QString stored = storedHash("anna");
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Converted 1 stored passwords"), 1);
    for (const test_support::CapturedLogLine &line : logs().lines()) {
        EXPECT_FALSE(line.text.contains(anna.passwordHash())) << line.text.toStdString();
        // section with index 2 keeps the stored form from its third '$'-separated field onward;
        // neither that tail nor the bare hash may appear in any captured line.
        EXPECT_FALSE(line.text.contains(stored.section(QLatin1Char('$'), 2)))
            << line.text.toStdString();
    }
}

} // namespace
