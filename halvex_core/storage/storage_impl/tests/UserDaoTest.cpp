/*
 * Tests the user store against a real storage fixture: inserting, finding by id and by name,
 * updating, deleting, listing in id order and handing out new ids. Each test reaches the store
 * through dao(), which asks the fixture's storage for its user DAO each time, so it still works
 * after reopen(). Some tests write columns directly with sql() or read them with column0() to
 * check what is stored. Others count the critical lines the fixture collects to check what is
 * logged.
 */
#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/StorageException.h"
#include "storage/UserDao.h"

using namespace persistent_data_entities;
using storage::StorageException;

namespace {

class UserDaoTest : public StorageFixture
{
protected:
    // Looked up on every call rather than kept, so a test gets the current DAO after reopen().
    storage::UserDao *dao() { return m_storage->userDao(); }

    // Maps a user set to its ids in the set's own order, so comparing with a literal list also
    // checks the order.
    QList<qint64> ids(const UserSet &users)
    {
        QList<qint64> result;
        for (const User &user : users)
            result.append(user.userId());
        return result;
    }
};

TEST_F(UserDaoTest, StoredUserReadsBackWithEveryField)
{
    const User user = sampleUser(7, QStringLiteral("anna"), true);
    dao()->insertUser(user);

    // The lookups by id and by name must both give the same complete record.
    EXPECT_EQ(userFields(dao()->findUserByUserId(7)), userFields(user));
    EXPECT_EQ(userFields(dao()->findUserByUserName(QStringLiteral("anna"))), userFields(user));
    // Values are read again after endTurn() and reopen(), so the test checks what is kept across
    // them and not a cached copy.
    endTurn();
    reopen();
    EXPECT_EQ(userFields(dao()->findUserByUserId(7)), userFields(user));
}

// A name is found and read back exactly, also one that begins with U+FEFF,
// which SQLite would otherwise take for a byte-order mark.
TEST_F(UserDaoTest, NameStartingWithAByteOrderMarkIsStoredExactly)
{
    const QString bom(QChar(0xFEFF));
    qint64 userId = 0;
    // The last name is the mark alone, so a name that would be empty if the mark were dropped is
    // covered too.
    for (const QString &name : {bom + QStringLiteral("anna"), bom + bom + QStringLiteral("bob"), bom}) {
        SCOPED_TRACE(++userId);
        dao()->insertUser(sampleUser(userId, name));
        EXPECT_EQ(dao()->findUserByUserId(userId).userName(), name);
        EXPECT_EQ(dao()->findUserByUserName(name).userId(), userId);
    }
    // The plain name is not found, so the leading U+FEFF is part of what was stored and searched,
    // not dropped.
    EXPECT_TRUE(dao()->findUserByUserName(QStringLiteral("anna")).isNull());
}

TEST_F(UserDaoTest, MissingUserIsNull)
{
    dao()->insertUser(sampleUser(1, QStringLiteral("anna")));

    // Id 2 was never inserted.
    EXPECT_TRUE(dao()->findUserByUserId(2).isNull());
    // Names compare exactly: letter case counts.
    EXPECT_TRUE(dao()->findUserByUserName(QStringLiteral("Anna")).isNull());
    EXPECT_FALSE(dao()->findUserByUserName(QStringLiteral("anna")).isNull());
}

TEST_F(UserDaoTest, UpdateRewritesEveryColumnButTheId)
{
    dao()->insertUser(sampleUser(3, QStringLiteral("anna")));
    UserProperties properties;
    properties.setNickname(QStringLiteral("nick"));
    const User changed(3, QStringLiteral("bert"), QStringLiteral("hash"), UserStatus::Suspended,
                       true, properties, 11, 22);

    dao()->updateUser(changed);

    EXPECT_EQ(userFields(dao()->findUserByUserId(3)), userFields(changed));
    // The old name no longer finds the row, so the name column itself was rewritten.
    EXPECT_TRUE(dao()->findUserByUserName(QStringLiteral("anna")).isNull());
}

TEST_F(UserDaoTest, UpdateAndDeleteOfMissingUserChangeNothing)
{
    dao()->insertUser(sampleUser(1, QStringLiteral("anna")));

    // Neither call throws, even though no user 2 exists.
    dao()->updateUser(sampleUser(2, QStringLiteral("bert")));
    dao()->deleteUserByUserId(2);

    EXPECT_EQ(ids(dao()->selectAllUsers()), QList<qint64>({1}));
    // Touching a missing row logs no critical line either.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(UserDaoTest, DeleteRemovesTheUser)
{
    dao()->insertUser(sampleUser(1, QStringLiteral("anna")));
    dao()->insertUser(sampleUser(2, QStringLiteral("bert")));

    dao()->deleteUserByUserId(1);

    EXPECT_TRUE(dao()->findUserByUserId(1).isNull());
    EXPECT_EQ(ids(dao()->selectAllUsers()), QList<qint64>({2}));
}

TEST_F(UserDaoTest, SelectsAreInAscendingIdAndAdminRolePartitionsTheUsers)
{
    // Inserted out of id order; the third argument makes the even ids admins, giving 2 and 4 true
    // and 5 and 9 false.
    for (qint64 id : {5, 2, 9, 4})
        dao()->insertUser(sampleUser(id, QStringLiteral("user%1").arg(id), id % 2 == 0));

    // Read back sorted: 5, 2, 9, 4 becomes 2, 4, 5, 9.
    EXPECT_EQ(ids(dao()->selectAllUsers()), QList<qint64>({2, 4, 5, 9}));
    EXPECT_EQ(ids(dao()->selectUsersByAdminRole(true)), QList<qint64>({2, 4}));
    EXPECT_EQ(ids(dao()->selectUsersByAdminRole(false)), QList<qint64>({5, 9}));
}

TEST_F(UserDaoTest, TakenUserNameIsReportedWithTheOperationAndTheLoggedText)
{
    dao()->insertUser(sampleUser(1, QStringLiteral("anna")));
    // Clears the log of the first insert so that only the failing insert's lines are counted.
    logs().clear();

    try {
        dao()->insertUser(sampleUser(2, QStringLiteral("anna")));
        FAIL() << "no exception";
    } catch (const StorageException &exception) {
        EXPECT_TRUE(
            exception.where().startsWith(QStringLiteral("storage_impl::UserDaoImpl::insertUser:")))
            << exception.where().toStdString();
        EXPECT_TRUE(
            exception.what().contains(QStringLiteral("UNIQUE constraint failed: USER.USER_NAME")))
            << exception.what().toStdString();
        const auto critical = logs().linesOfType(QtCriticalMsg);
        ASSERT_EQ(critical.size(), 1);
        // The single critical line is the exception's message wrapped in double quotes.
        EXPECT_EQ(critical.first().text, QLatin1Char('"') + exception.what() + QLatin1Char('"'));
    }
    // A name differing in letter case only is another name.
    dao()->insertUser(sampleUser(3, QStringLiteral("ANNA")));
    EXPECT_EQ(ids(dao()->selectAllUsers()), QList<qint64>({1, 3}));
}

TEST_F(UserDaoTest, UnknownStoredStatusReadsAsSuspended)
{
    dao()->insertUser(sampleUser(1, QStringLiteral("anna")));
    // Writes a status value directly, bypassing the DAO, so the read path meets a value that no
    // UserStatus produces.
    sql(QStringLiteral("UPDATE USER SET ACCOUNT_STATUS = 7"));

    EXPECT_EQ(dao()->findUserByUserId(1).status(), UserStatus::Suspended);
    // Exactly one critical line names the unexpected value.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected intValue: 7")), 1);
}

TEST_F(UserDaoTest, IdsStartAtOneAndContinueAfterReopening)
{
    EXPECT_EQ(dao()->nextUserId(), 1);
    EXPECT_EQ(dao()->nextUserId(), 2);
    endTurn();
    reopen();
    // The counter survives reopen(), so 3 follows 1 and 2 instead of starting again.
    EXPECT_EQ(dao()->nextUserId(), 3);
    // The stored counter holds 4, the id after the last one handed out.
    EXPECT_EQ(
        column0(QStringLiteral("SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = 1")),
        QStringList({QStringLiteral("4")}));
}

} // namespace
