/*
 * Tests of the user engine against real storage: creating, renaming and looking up users, choosing
 * whom to notify about a user, and the cascade that deleting a user sets off. Events the engine
 * announces are collected by the fixture, so each test can check their names, their order and
 * their payloads. UserDeletionTest runs a second engine whose conversation engines and attachment
 * table are mocks. That engine's mock expectations fix the order of the cascade's steps, while
 * users, memberships, pictures and snapshots stay in real tables.
 */
#include "CascadeStandIns.h"
#include "EngineFixture.h"

#include "engine/UserUpdatedEngineEvent.h"

#include "prime/ManualClock.h"
#include "sessions/UserSessionSnapshot.h"
#include "storage/StorageException.h"
#include "storage/UserPictureDao.h"
#include "storage/UserSessionSnapshotDao.h"
#include "test_support/WaitUntil.h"

#include <QElapsedTimer>

namespace {

using namespace persistent_data_entities;
using ::testing::_;
using ::testing::InSequence;
using ::testing::Return;

using UserEngineTest = EngineFixture;

TEST_F(UserEngineTest, CreateAndUpdateStoreTheUserAndAnnounceOldAndNew)
{
    engine::UserEngine *users = m_engine->userEngine();
    const qint64 userId = users->nextUserId();
    users->createUser(sampleUser(userId, QStringLiteral("ann")));
    User renamed = sampleUser(userId, QStringLiteral("anna"));
    QString announcedOld;
    QString announcedNew;
    // Installed after the creation, so only the update's event is captured; every other event type
    // is ignored.
    m_onEvent = [&](const engine::EngineEvent &event) {
        if (event.type() != engine::EngineEventType::UserUpdated)
            return;
        // The downcast depends on the type check just above.
        const auto &updated = static_cast<const engine::UserUpdatedEngineEvent &>(event);
        announcedOld = updated.oldUser().userName();
        announcedNew = updated.user().userName();
    };
    users->updateUser(renamed);

    EXPECT_EQ(eventNames(), QStringList({"UserCreatedEngineEvent", "UserUpdatedEngineEvent"}));
    EXPECT_EQ(announcedOld, "ann");
    EXPECT_EQ(announcedNew, "anna");
    EXPECT_EQ(users->findUserByUserId(userId).userName(), "anna");
    EXPECT_TRUE(users->isUserNameTaken(QStringLiteral("anna")));
    // Name lookups are case-sensitive, and the old name is free again once the user is renamed.
    EXPECT_FALSE(users->isUserNameTaken(QStringLiteral("Anna")));
    EXPECT_FALSE(users->isUserNameTaken(QStringLiteral("ann")));
}

TEST_F(UserEngineTest, UpdateOfAnUnknownUserChangesNothing)
{
    m_engine->userEngine()->updateUser(sampleUser(42, QStringLiteral("ghost")));
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_TRUE(m_engine->userEngine()->allUsers().isEmpty());
    // The unknown id is logged as critical exactly once, with no event and no stored user.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("User not found by userId=42.")), 1);
}

TEST_F(UserEngineTest, ACreateThatTheStorageRefusesAnnouncesNothing)
{
    storeUser(1, QStringLiteral("ann"));
    // The second user reuses the name "ann"; storage throws, and the engine announces nothing for
    // the refused create.
    EXPECT_THROW(m_engine->userEngine()->createUser(sampleUser(2, QStringLiteral("ann"))),
                 storage::StorageException);
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(UserEngineTest, LookupsByIdsAddressAndRoom)
{
    User first = sampleUser(1, QStringLiteral("ann"));
    UserProperties withoutAddress;
    m_storage->userDao()->insertUser(User(2, QStringLiteral("bob"), QStringLiteral("h"),
                                          UserStatus::Active, false, withoutAddress, 1, 1));
    UserProperties twoAddresses;
    twoAddresses.setEmailAddresses({QStringLiteral("first@x.org"), QStringLiteral("second@x.org")});
    m_storage->userDao()->insertUser(User(3, QStringLiteral("cid"), QStringLiteral("h"),
                                          UserStatus::Active, false, twoAddresses, 1, 1));
    m_storage->userDao()->insertUser(first);
    storeRoom(10, {1, 3});
    engine::UserEngine *users = m_engine->userEngine();

    // E-mail lookup ignores case.
    EXPECT_EQ(users->findUserByEmailAddress(QStringLiteral("ANN@Example.org")).userId(), 1);
    EXPECT_EQ(users->findUserByEmailAddress(QStringLiteral("First@x.org")).userId(), 3);
    // Only a user's first address is matched; the second gives a null user.
    EXPECT_TRUE(users->findUserByEmailAddress(QStringLiteral("second@x.org")).isNull());
    EXPECT_EQ(users->findUserByEmailAddress(QString()).userId(), 2);
    // The result is sorted by id, with duplicates merged and the unknown id 99 dropped.
    EXPECT_EQ(users->usersByUserIds({3, 99, 1, 3}).userIds().list(), QList<qint64>({1, 3}));
    EXPECT_EQ(users->usersByRoomId(10).userIds().list(), QList<qint64>({1, 3}));
    EXPECT_EQ(users->userIdsByRoomId(10), QList<qint64>({1, 3}));
}

TEST_F(UserEngineTest, UsersToNotifyAreTheAdministratorsAndTheRoomPartners)
{
    storeUser(1, QStringLiteral("ann"));
    storeUser(2, QStringLiteral("bob"));
    storeUser(7, QStringLiteral("root"), true);
    storeUser(8, QStringLiteral("lonely"));
    storeRoom(10, {1, 2});
    engine::UserEngine *users = m_engine->userEngine();
    // The notified ids are the room partners, the user included, plus every administrator. User 8
    // has no room, so only admin 7 is notified; the admin appears once even when asking about
    // himself.
    EXPECT_EQ(users->userIdsToNotifyAboutUser(1), QList<qint64>({1, 2, 7}));
    EXPECT_EQ(users->userIdsToNotifyAboutUser(8), QList<qint64>({7}));
    EXPECT_EQ(users->userIdsToNotifyAboutUser(7), QList<qint64>({7}));
}

// The deletion runs over the real tables of users, memberships, pictures and
// snapshots, with the conversation engines and the attachment table mocked.
class UserDeletionTest : public EngineFixture
{
protected:
    // Users 1 to 3 are ordinary and 9 is an administrator. User 1 shares room 10 with 2 and
    // private room 11 with 3, has a picture, and owns snapshot s1; s2 belongs to user 2.
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_storageWithMocks = std::make_unique<StorageWithMockAttachments>(m_storage);
        m_cascadeEngine = std::make_unique<EngineWithMockConversations>(m_storageWithMocks.get());
        QObject::connect(
            m_cascadeEngine.get(), &engine::Engine::engineEvent, m_cascadeEngine.get(),
            [this](const engine::EngineEvent &event) { m_events.append(event.toString()); });
        storeUser(1, QStringLiteral("ann"));
        storeUser(2, QStringLiteral("bob"));
        storeUser(3, QStringLiteral("cid"));
        storeUser(9, QStringLiteral("root"), true);
        storeRoom(10, {1, 2});
        storeRoom(11, {1, 3}, RoomType::Private);
        m_storage->userPictureDao()->insertUserPicture(
            UserPicture(1, QByteArray("picture"), {}, 1, 1));
        storeSnapshot("s1", 1);
        storeSnapshot("s2", 2);
    }

    void TearDown() override
    {
        // The engine goes first, because it holds a raw pointer to the storage wrapper.
        m_cascadeEngine.reset();
        m_storageWithMocks.reset();
        EngineFixture::TearDown();
    }

    void storeSnapshot(const char *sessionId, qint64 userId)
    {
        m_storage->userSessionSnapshotDao()->insertUserSessionSnapshot(
            UserSessionSnapshot(QByteArray(sessionId), userId, {}, 5));
    }

    QList<qint64> snapshotUserIds()
    {
        QList<qint64> userIds;
        for (const UserSessionSnapshot &snapshot :
             m_storage->userSessionSnapshotDao()->allUserSessionSnapshots())
            userIds.append(snapshot.userId());
        return userIds;
    }

    // The calls of the cascade in their order, with attachments 7 and 8.
    void expectConversationSteps()
    {
        // InSequence makes any reordering of these calls fail. The attachment ids 7 and 8 from the
        // lookup must reach both task engines before the attachments are deleted. Only the private
        // room 11 is then deleted.
        InSequence order;
        EXPECT_CALL(m_storageWithMocks->m_attachmentDao, attachmentIdsByUserId(1))
            .WillOnce(Return(FlatSet<qint64>({7, 8})));
        EXPECT_CALL(m_cascadeEngine->m_uploadTaskEngine,
                    deleteAttachmentUploadTasksByAttachmentIds(QList<qint64>({7, 8})));
        EXPECT_CALL(m_cascadeEngine->m_downloadTaskEngine,
                    deleteAttachmentDownloadTasksByAttachmentIds(QList<qint64>({7, 8})));
        EXPECT_CALL(m_storageWithMocks->m_attachmentDao, deleteAttachmentsByUserId(1));
        EXPECT_CALL(m_cascadeEngine->m_roomEngine,
                    roomIdsByUserIdAndRoomType(1, RoomType(RoomType::Private)))
            .WillOnce(Return(FlatSet<qint64>({11})));
        // The action records which snapshots still exist at the moment the room is deleted.
        auto &roomDeletion = EXPECT_CALL(m_cascadeEngine->m_roomEngine, deleteRoom(11));
        roomDeletion.WillOnce(
            [this](qint64) { m_snapshotUserIdsAtRoomDeletion = snapshotUserIds(); });
    }

    QList<qint64> m_snapshotUserIdsAtRoomDeletion;
    std::unique_ptr<StorageWithMockAttachments> m_storageWithMocks;
    std::unique_ptr<EngineWithMockConversations> m_cascadeEngine;
};

TEST_F(UserDeletionTest, RemovesEverythingThatHangsOnTheUserAndAnnouncesItLast)
{
    expectConversationSteps();
    m_cascadeEngine->userEngine()->deleteUser(1);

    // Memberships go first and the user last. Both membership events notify 1, 2 and 3, the
    // partners from both rooms. Only the final event adds admin 9 and counts the two attachments.
    EXPECT_EQ(m_events,
              QStringList({"UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=10, "
                           "m_usersToNotify={1,2,3}]",
                           "UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=11, "
                           "m_usersToNotify={1,2,3}]",
                           "UserPictureDeletedEngineEvent[m_userId=1]",
                           "UserDeletedEngineEvent[m_userId=1, m_deletedAttachmentIds.size()=2, "
                           "m_usersToNotify={1,2,3,9}]"}));
    EXPECT_TRUE(m_storage->userDao()->findUserByUserId(1).isNull());
    EXPECT_TRUE(m_storage->userPictureDao()->findUserPictureByUserId(1).isNull());
    // Only user 1's snapshot is removed; s2 of user 2 stays.
    EXPECT_EQ(snapshotUserIds(), QList<qint64>({2}));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(UserDeletionTest, TheUsersSessionSnapshotsGoBeforeAnythingThatCanFail)
{
    expectConversationSteps();
    m_cascadeEngine->userEngine()->deleteUser(1);
    // By the time the room is deleted, user 1's snapshot is already gone.
    EXPECT_EQ(m_snapshotUserIdsAtRoomDeletion, QList<qint64>({2}));
}

TEST_F(UserDeletionTest, AnUnknownUserIsLoggedAndNothingHappens)
{
    m_cascadeEngine->userEngine()->deleteUser(42);
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("User not found by userId=42.")), 1);
}

TEST_F(UserDeletionTest, OnlyDeletionInProgressDeletesTheUserASecondLater)
{
    ManualClock clock;
    User user = sampleUser(1, QStringLiteral("ann"));
    // Suspended and Active updates start no deletion, as the mocked cascade steps are only
    // expected afterwards.
    for (UserStatus status : {UserStatus::Suspended, UserStatus::Active}) {
        m_cascadeEngine->userEngine()->updateUser(
            User(1, user.userName(), user.passwordHash(), status, false, {}, 1, 2));
    }
    expectConversationSteps();
    m_cascadeEngine->userEngine()->updateUser(User(
        1, user.userName(), user.passwordHash(), UserStatus::DeletionInProgress, false, {}, 1, 2));
    EXPECT_EQ(eventNames(),
              QStringList(
                  {"UserUpdatedEngineEvent", "UserUpdatedEngineEvent", "UserUpdatedEngineEvent"}));

    // At 900 ms of the manual clock, 150 ms of real waiting must leave the user stored.
    clock.advance(900);
    QElapsedTimer ticks;
    ticks.start();
    test_support::waitUntil([&] { return ticks.elapsed() > 150; });
    EXPECT_FALSE(m_storage->userDao()->findUserByUserId(1).isNull());

    // Reaching 1100 ms passes the one-second delay, and the cascade then deletes the user.
    clock.advance(200);
    EXPECT_TRUE(test_support::waitUntil(
        [&] { return eventNames().contains(QLatin1String("UserDeletedEngineEvent")); }));
    EXPECT_TRUE(m_storage->userDao()->findUserByUserId(1).isNull());
}

} // namespace
