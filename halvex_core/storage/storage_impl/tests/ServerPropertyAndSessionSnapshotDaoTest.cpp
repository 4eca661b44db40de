/*
 * Tests two DAOs. The server property DAO keeps one row per property type. The user session
 * snapshot DAO keeps rows that refer to a user row. Each test starts from the fixture's fresh
 * database, and the snapshot tests first insert user 1 because the table refers to users. Reads go
 * through the DAOs, while raw SQL from the fixture inspects or damages what is stored. A
 * parameterized case writes broken session ids into a row and checks that reading drops them.
 */
#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/ServerPropertyDao.h"
#include "storage/StorageException.h"
#include "storage/UserDao.h"
#include "storage/UserSessionSnapshotDao.h"

using namespace persistent_data_entities;
using storage::StorageException;

namespace {

class ServerPropertyDaoTest : public StorageFixture
{
protected:
    storage::ServerPropertyDao *dao() { return m_storage->serverPropertyDao(); }
};

TEST_F(ServerPropertyDaoTest, InsertUpdateFind)
{
    // A fresh database holds no properties, so the lookup gives a null value.
    EXPECT_TRUE(
        dao()->findServerPropertyByServerPropertyType(ServerPropertyType::HalvexServerId).isNull());

    dao()->insertServerProperty(ServerProperty::fromHalvexServerId("first"));
    // The update replaces the value inserted for the same type.
    dao()->updateServerProperty(ServerProperty::fromHalvexServerId("second"));

    const ServerProperty found
        = dao()->findServerPropertyByServerPropertyType(ServerPropertyType::HalvexServerId);
    EXPECT_EQ(found, ServerProperty::fromHalvexServerId("second"));
    EXPECT_EQ(found.toHalvexServerId(), QByteArray("second"));
    // Other property types stay absent.
    EXPECT_TRUE(dao()
                    ->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions)
                    .isNull());
}

TEST_F(ServerPropertyDaoTest, UpdateWithoutRowStoresNothingAndSecondInsertFails)
{
    // An update without a prior insert adds no row; it does not fall back to an insert.
    dao()->updateServerProperty(ServerProperty::fromHalvexServerId("id"));
    EXPECT_TRUE(column0(QStringLiteral("SELECT TYPE FROM SERVER_PROPERTY")).isEmpty());

    dao()->insertServerProperty(ServerProperty::fromHalvexServerId("id"));
    // The type already has a row, so a second insert fails with StorageException.
    EXPECT_THROW(dao()->insertServerProperty(ServerProperty::fromHalvexServerId("id")),
                 StorageException);
}

class UserSessionSnapshotDaoTest : public StorageFixture
{
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        // Snapshots must name an existing user; anna takes id 1, which is snapshot()'s default.
        m_storage->userDao()->insertUser(sampleUser(1, QStringLiteral("anna")));
    }

    storage::UserSessionSnapshotDao *dao() { return m_storage->userSessionSnapshotDao(); }

    // All fields except the session id and the user are fixed, so the properties of any two
    // snapshots compare equal; the check against snapshot("x") relies on this.
    static UserSessionSnapshot snapshot(const QByteArray &sessionId, qint64 userId = 1)
    {
        return UserSessionSnapshot(sessionId, userId,
                                   UserSessionSnapshotProperties(ClientType::Android, "token",
                                                                 "voip", QByteArray(32, 'k'), true),
                                   777);
    }
};

TEST_F(UserSessionSnapshotDaoTest, SessionIdIsStoredAsLowerCaseHexBytes)
{
    dao()->insertUserSessionSnapshot(snapshot(QByteArray::fromHex("0aff")));

    // Concatenating the blob as text shows its bytes: the id bytes 0x0a 0xff are kept as the four
    // characters 0aff.
    EXPECT_EQ(
        column0(QStringLiteral("SELECT typeof(USER_SESSION_ID) || ' ' || USER_SESSION_ID FROM "
                               "USER_SESSION_SNAPSHOT")),
        QStringList({"blob 0aff"}));
    const QList<UserSessionSnapshot> all = dao()->allUserSessionSnapshots();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().userSessionId(), QByteArray::fromHex("0aff"));
    EXPECT_EQ(all.first().userId(), 1);
    EXPECT_EQ(all.first().properties(), snapshot("x").properties());
    EXPECT_EQ(all.first().lastAccessedByClientUtcMillis(), 777);
}

TEST_F(UserSessionSnapshotDaoTest, DeletesByIdAndAll)
{
    EXPECT_TRUE(dao()->allUserSessionSnapshots().isEmpty());
    dao()->insertUserSessionSnapshot(snapshot(QByteArray::fromHex("00ab")));
    dao()->insertUserSessionSnapshot(snapshot(QByteArray::fromHex("00ac")));

    dao()->deleteUserSessionSnapshotByUserSessionId(QByteArray::fromHex("00ab"));
    ASSERT_EQ(dao()->allUserSessionSnapshots().size(), 1);
    EXPECT_EQ(dao()->allUserSessionSnapshots().first().userSessionId(),
              QByteArray::fromHex("00ac"));

    dao()->deleteAllUserSessionSnapshots();
    EXPECT_TRUE(dao()->allUserSessionSnapshots().isEmpty());
}

TEST_F(UserSessionSnapshotDaoTest, KeyAndUserAreEnforced)
{
    dao()->insertUserSessionSnapshot(snapshot("id"));
    // A second snapshot with the same session id breaks the key.
    EXPECT_THROW(dao()->insertUserSessionSnapshot(snapshot("id")), StorageException);
    // User 9 does not exist.
    EXPECT_THROW(dao()->insertUserSessionSnapshot(snapshot("other", 9)), StorageException);
    // User 1 still has a snapshot, so deleting that user is refused.
    EXPECT_THROW(m_storage->userDao()->deleteUserByUserId(1), StorageException);
}

// One kind of damaged stored id, and how many "Cannot parse" critical lines reading it should log.
struct BrokenIdCase
{
    const char *label;
    const char *storedId;
    int parseLogLines;
};

class BrokenSessionIdTest : public UserSessionSnapshotDaoTest,
                            public ::testing::WithParamInterface<BrokenIdCase>
{
};

TEST_P(BrokenSessionIdTest, RowIsNeverHandedOutAndIsDeleted)
{
    dao()->insertUserSessionSnapshot(snapshot(QByteArray::fromHex("01")));
    dao()->insertUserSessionSnapshot(snapshot(QByteArray::fromHex("02")));
    // Replaces the stored id of the second snapshot with the case's text, going around the DAO's
    // hex form.
    sql(QStringLiteral("UPDATE USER_SESSION_SNAPSHOT SET USER_SESSION_ID = '%1' WHERE "
                       "USER_SESSION_ID = x'3032'")
            .arg(QLatin1String(GetParam().storedId)));

    // Reading skips the broken row and deletes it, as the row count below shows.
    const QList<UserSessionSnapshot> all = dao()->allUserSessionSnapshots();

    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().userSessionId(), QByteArray::fromHex("01"));
    // An empty id is dropped without a parse message; odd-length and non-hex texts log one line
    // each.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Cannot parse userSessionIdStr:")),
              GetParam().parseLogLines);
    EXPECT_EQ(column0(QStringLiteral("SELECT COUNT(*) FROM USER_SESSION_SNAPSHOT")),
              QStringList({"1"}));
}

INSTANTIATE_TEST_SUITE_P(Ids, BrokenSessionIdTest,
                         ::testing::Values(BrokenIdCase {"empty", "", 0},
                                           BrokenIdCase {"oddLength", "abc", 1},
                                           BrokenIdCase {"notHex", "zz", 1}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
