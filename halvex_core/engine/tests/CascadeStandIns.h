/*
 * gmock mocks replace the room engine, the upload and download task engines and the attachment
 * DAO. A Storage wrapper forwards every table to a real storage except two: attachments go to a
 * NiceMock DAO, and both transfer-task DAOs are nullptr. An Engine builds the real user, picture,
 * membership and snapshot engines on that storage. It returns StrictMock engines for rooms and
 * transfer tasks, and nullptr for text messages, attachments, local data items and server
 * properties. A test wraps a real storage, builds the engine on it, sets expectations on the
 * public mock members and then runs a user deletion.
 */
#pragma once

#include "engine/AttachmentDownloadTaskEngine.h"
#include "engine/AttachmentUploadTaskEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine_impl/UserEngineImpl.h"
#include "engine_impl/UserPictureEngineImpl.h"
#include "engine_impl/UserSessionSnapshotEngineImpl.h"
#include "engine_impl/UserToRoomRelationEngineImpl.h"

#include "storage/AttachmentDao.h"
#include "storage/Storage.h"

#include <gmock/gmock.h>

// The user deletion reaches into rooms, attachments and transfer tasks. These
// stand-ins record what the cascade asks of them, so that its order and
// arguments can be checked over the real tables of users, memberships,
// pictures and snapshots.

class MockRoomEngine : public engine::RoomEngine
{
public:
    // The base gets nullptr. Every method that this mock declares is answered by gmock.
    MockRoomEngine()
        : RoomEngine(nullptr)
    {
    }
    // Each declaration is a gmock MOCK_METHOD with override. Inside the StrictMock held by the
    // engine, any call without a matching EXPECT_CALL fails the test.
    MOCK_METHOD(qint64, nextRoomId, (), (override));
    MOCK_METHOD(void, createRoom,
                (const persistent_data_entities::Room &,
                 const persistent_data_entities::UserToRoomRelationList &),
                (override));
    MOCK_METHOD(void, createPrivateRoom, (qint64, qint64), (override));
    MOCK_METHOD(void, updateRoom, (const persistent_data_entities::Room &), (override));
    MOCK_METHOD(void, deleteRoom, (qint64), (override));
    MOCK_METHOD(void, clearChatHistory, (qint64, const TimeRange &), (override));
    MOCK_METHOD(persistent_data_entities::Room, findRoomByRoomId, (qint64), (override));
    MOCK_METHOD(persistent_data_entities::Room, findPrivateRoomByUserIds, (qint64, qint64),
                (override));
    MOCK_METHOD(persistent_data_entities::RoomSet, roomsByRoomIds, (const QList<qint64> &),
                (override));
    MOCK_METHOD(persistent_data_entities::RoomSet, roomsByUserId, (qint64), (override));
    MOCK_METHOD(persistent_data_entities::RoomSet, roomsByUserIdAndRoomType,
                (qint64, const persistent_data_entities::RoomType &), (override));
    MOCK_METHOD(persistent_data_entities::FlatSet<qint64>, roomIdsByUserIdAndRoomType,
                (qint64, const persistent_data_entities::RoomType &), (override));
    MOCK_METHOD(persistent_data_entities::RoomSet, allRooms, (), (override));
    MOCK_METHOD(bool, privateRoomExists, (qint64, qint64), (override));
    MOCK_METHOD(bool, isUserRelatedToRoom, (qint64, qint64), (override));
};

// Declares every task operation of the upload engine, so a cascade's calls on upload tasks can be
// expected by attachment id or by id list.
class MockUploadTaskEngine : public engine::AttachmentUploadTaskEngine
{
public:
    MockUploadTaskEngine()
        : AttachmentUploadTaskEngine(nullptr)
    {
    }
    using Task = persistent_data_entities::AttachmentUploadTask;
    MOCK_METHOD(void, createAttachmentUploadTask, (const Task &), (override));
    MOCK_METHOD(void, updateAttachmentUploadTask, (const Task &), (override));
    MOCK_METHOD(void, deleteAttachmentUploadTask, (qint64), (override));
    MOCK_METHOD(void, deleteAttachmentUploadTasksByAttachmentIds, (const QList<qint64> &),
                (override));
    MOCK_METHOD(Task, findAttachmentUploadTaskByAttachmentId, (qint64), (override));
    MOCK_METHOD(QList<Task>, allAttachmentUploadTasks, (), (override));
};

// Like the upload mock, with deleteStaleAttachmentDownloadTasks added.
class MockDownloadTaskEngine : public engine::AttachmentDownloadTaskEngine
{
public:
    MockDownloadTaskEngine()
        : AttachmentDownloadTaskEngine(nullptr)
    {
    }
    using Task = persistent_data_entities::AttachmentDownloadTask;
    MOCK_METHOD(void, createAttachmentDownloadTask, (const Task &), (override));
    MOCK_METHOD(void, updateAttachmentDownloadTask, (const Task &), (override));
    MOCK_METHOD(void, deleteAttachmentDownloadTask, (qint64), (override));
    MOCK_METHOD(void, deleteAttachmentDownloadTasksByAttachmentIds, (const QList<qint64> &),
                (override));
    MOCK_METHOD(Task, findAttachmentDownloadTaskByAttachmentId, (qint64), (override));
    MOCK_METHOD(QList<Task>, allAttachmentDownloadTasks, (), (override));
    MOCK_METHOD(void, deleteStaleAttachmentDownloadTasks, (), (override));
};

// attachmentIdToLastModifiedMap is declared twice, once with and once without an id range, so that
// gmock overrides both overloads and expectations can tell them apart by argument count.
class MockAttachmentDao : public storage::AttachmentDao
{
public:
    using Attachment = persistent_data_entities::Attachment;
    using AttachmentSet = persistent_data_entities::AttachmentSet;
    using IdRange = persistent_data_entities::EntityIdRange;
    using IdMap = persistent_data_entities::EntityIdToLastModifiedMap;
    MOCK_METHOD(qint64, nextAttachmentId, (), (override));
    MOCK_METHOD(void, insertAttachment, (const Attachment &), (override));
    MOCK_METHOD(void, updateAttachment, (const Attachment &), (override));
    MOCK_METHOD(void, deleteAttachmentByAttachmentId, (qint64), (override));
    MOCK_METHOD(void, deleteAttachmentsByRoomId, (qint64), (override));
    MOCK_METHOD(Attachment, findAttachmentByAttachmentId, (qint64), (override));
    MOCK_METHOD(AttachmentSet, selectAttachmentsByTextMessageId, (qint64), (override));
    MOCK_METHOD(AttachmentSet, selectAttachmentsByAttachmentIds, (const QList<qint64> &),
                (override));
    MOCK_METHOD(IdMap, attachmentIdToLastModifiedMap, (qint64, const IdRange &), (override));
    MOCK_METHOD(IdMap, attachmentIdToLastModifiedMap, (qint64), (override));
    MOCK_METHOD(persistent_data_entities::FlatSet<qint64>, attachmentIdsByUserId, (qint64),
                (override));
    MOCK_METHOD(void, deleteAttachmentsByTextMessageId, (qint64), (override));
    MOCK_METHOD(void, deleteAttachmentsByUserId, (qint64), (override));
    MOCK_METHOD(QByteArray, attachmentSummaryChecksum, (qint64, int), (override));
    MOCK_METHOD(qint64, attachmentCount, (), (override));
    MOCK_METHOD(persistent_data_entities::FlatSet<qint64>, allAttachmentIds, (), (override));
};

// The real storage with the attachment table replaced by the mock.
class StorageWithMockAttachments : public storage::Storage
{
public:
    // m_real is only pointed to. This class never deletes it, so the real storage must outlive the
    // wrapper.
    explicit StorageWithMockAttachments(storage::Storage *real)
        : Storage(nullptr)
        , m_real(real)
    {
    }
    storage::UserDao *userDao() override { return m_real->userDao(); }
    storage::UserPictureDao *userPictureDao() override { return m_real->userPictureDao(); }
    storage::RoomDao *roomDao() override { return m_real->roomDao(); }
    storage::UserToRoomRelationDao *userToRoomRelationDao() override
    {
        return m_real->userToRoomRelationDao();
    }
    storage::TextMessageDao *textMessageDao() override { return m_real->textMessageDao(); }
    // Attachment queries land on the NiceMock member. A call with no expectation returns a
    // default-constructed value instead of failing.
    storage::AttachmentDao *attachmentDao() override { return &m_attachmentDao; }
    // Both transfer-task DAOs are nullptr, so in this setup the task tables are reached only
    // through the mocked task engines.
    storage::AttachmentUploadTaskDao *attachmentUploadTaskDao() override { return nullptr; }
    storage::AttachmentDownloadTaskDao *attachmentDownloadTaskDao() override { return nullptr; }
    storage::LocalDataItemDao *localDataItemDao() override { return m_real->localDataItemDao(); }
    storage::ServerPropertyDao *serverPropertyDao() override { return m_real->serverPropertyDao(); }
    storage::UserSessionSnapshotDao *userSessionSnapshotDao() override
    {
        return m_real->userSessionSnapshotDao();
    }
    const QString &databaseFilePathName() const override { return m_real->databaseFilePathName(); }
    bool hasUncommittedWrites() const override { return m_real->hasUncommittedWrites(); }
    qint64 writeCount() const override { return m_real->writeCount(); }
    // Savepoints go to the real storage, so a savepoint around the cascade covers the real user,
    // membership, picture and snapshot tables. The mocked attachment DAO holds no rows, so a
    // rollback has nothing to undo there.
    void beginSavepoint() override { m_real->beginSavepoint(); }
    void releaseSavepoint() override { m_real->releaseSavepoint(); }
    void rollBackToSavepoint() override { m_real->rollBackToSavepoint(); }

    ::testing::NiceMock<MockAttachmentDao> m_attachmentDao;

private:
    storage::Storage *m_real;
};

// The engines of users, memberships, pictures and snapshots as the real
// engine builds them, with the conversation engines mocked.
class EngineWithMockConversations : public engine::Engine
{
public:
    // The four real engines are built on the given storage, which is the wrapper in the intended
    // use. Only the user, picture and membership engines are relayed: snapshot events do not reach
    // this engine's signal, and the mocks emit none.
    explicit EngineWithMockConversations(storage::Storage *storage)
        : Engine(nullptr)
        , m_storage(storage)
        , m_userEngine(new engine_impl::UserEngineImpl(storage, this))
        , m_userPictureEngine(new engine_impl::UserPictureEngineImpl(storage, this))
        , m_userToRoomRelationEngine(new engine_impl::UserToRoomRelationEngineImpl(storage, this))
        , m_userSessionSnapshotEngine(new engine_impl::UserSessionSnapshotEngineImpl(storage, this))
    {
        relay(m_userEngine);
        relay(m_userPictureEngine);
        relay(m_userToRoomRelationEngine);
    }

    engine::UserEngine *userEngine() override { return m_userEngine; }
    engine::UserPictureEngine *userPictureEngine() override { return m_userPictureEngine; }
    // The StrictMock members are returned by address, so every call the deletion makes on rooms or
    // transfer tasks must be expected, with its arguments and, if the test asks for it, its order.
    engine::RoomEngine *roomEngine() override { return &m_roomEngine; }
    engine::UserToRoomRelationEngine *userToRoomRelationEngine() override
    {
        return m_userToRoomRelationEngine;
    }
    // Text messages, attachments, local data items and server properties get nullptr engines.
    engine::TextMessageEngine *textMessageEngine() override { return nullptr; }
    engine::AttachmentEngine *attachmentEngine() override { return nullptr; }
    engine::AttachmentUploadTaskEngine *attachmentUploadTaskEngine() override
    {
        return &m_uploadTaskEngine;
    }
    engine::AttachmentDownloadTaskEngine *attachmentDownloadTaskEngine() override
    {
        return &m_downloadTaskEngine;
    }
    engine::LocalDataItemEngine *localDataItemEngine() override { return nullptr; }
    // These three queries delegate to the storage passed in, not to a sub-engine.
    QString databaseFilePathName() override { return m_storage->databaseFilePathName(); }
    bool hasUncommittedWrites() const override { return m_storage->hasUncommittedWrites(); }
    qint64 writeCount() const override { return m_storage->writeCount(); }
    engine::ServerPropertyEngine *serverPropertyEngine() override { return nullptr; }
    engine::UserSessionSnapshotEngine *userSessionSnapshotEngine() override
    {
        return m_userSessionSnapshotEngine;
    }

    ::testing::StrictMock<MockRoomEngine> m_roomEngine;
    ::testing::StrictMock<MockUploadTaskEngine> m_uploadTaskEngine;
    ::testing::StrictMock<MockDownloadTaskEngine> m_downloadTaskEngine;

private:
    // A signal-to-signal connection: whenever the sub-engine emits engineEvent, this engine's
    // engineEvent is emitted with the same event. The template lets each concrete type supply its
    // own member pointer.
    template<typename SubEngine> void relay(SubEngine *subEngine)
    {
        connect(subEngine, &SubEngine::engineEvent, this, &Engine::engineEvent);
    }

    storage::Storage *m_storage;
    engine_impl::UserEngineImpl *m_userEngine;
    engine_impl::UserPictureEngineImpl *m_userPictureEngine;
    engine_impl::UserToRoomRelationEngineImpl *m_userToRoomRelationEngine;
    engine_impl::UserSessionSnapshotEngineImpl *m_userSessionSnapshotEngine;
};
