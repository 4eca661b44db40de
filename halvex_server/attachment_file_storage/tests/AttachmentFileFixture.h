#pragma once

#include "attachment_file_storage/AttachmentDiskSpace.h"
#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage/AttachmentFileStorage.h"

#include "messages/attachments/AttachmentUploadProgressEvent.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "storage/AttachmentDao.h"
#include "storage/RoomDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>

#include <memory>

// A server as the attachment files see it: an engine over a SQLite storage
// in a temporary folder, and a record of the progress events sent to rooms
// as "room:attachment:bytes".
class TestAttachmentFileServer : public QObject,
                                 public attachment_file_storage::AttachmentFileServer
{
public:
    TestAttachmentFileServer(const QString &attachmentsDirPath, engine::Engine *engine)
        : m_attachmentsDirPath(attachmentsDirPath)
        , m_engine(engine)
    {
    }

    QObject *serverObject() override { return this; }
    QString attachmentsDirPath() const override { return m_attachmentsDirPath; }
    engine::Engine *engine() const override { return m_engine; }
    void sendToRoomMembers(qint64 roomId,
                           const client_server_protocol::NetworkMessage &message) override
    {
        const auto &event
            = static_cast<const client_server_protocol::AttachmentUploadProgressEvent &>(message);
        sent.append(QStringLiteral("%1:%2:%3")
                        .arg(roomId)
                        .arg(event.attachmentId())
                        .arg(event.numberOfBytesDone()));
    }

    QStringList sent;

private:
    QString m_attachmentsDirPath;
    engine::Engine *m_engine;
};

// User 1 in room 10 with message 1; attachment 1 is 10 bytes of "0123456789"
// being uploaded, declared with its right checksum.
class AttachmentFileFixture : public test_support::LogCapturingTest
{
protected:
    static inline const QByteArray content = QByteArrayLiteral("0123456789");

    void SetUp() override
    {
        LogCapturingTest::SetUp();
        auto *storage
            = new storage_impl::StorageImpl(tempPath() + QStringLiteral("/files.db"), nullptr);
        m_engine.reset(engine::Engine::create(storage, nullptr));
        m_storage = storage;
        storage->userDao()->insertUser(persistent_data_entities::User(
            1, QStringLiteral("ann"), QStringLiteral("hash"),
            persistent_data_entities::UserStatus::Active, false, {}, 1, 1));
        storage->roomDao()->insertRoom(persistent_data_entities::Room(
            10, persistent_data_entities::RoomType::Public, QStringLiteral("Room"), {}, 1, 1));
        storage->userToRoomRelationDao()->insertUserToRoomRelation(
            persistent_data_entities::UserToRoomRelation(1, 10, {}));
        storage->textMessageDao()->insertTextMessage(persistent_data_entities::TextMessage(
            1, 1, 10, 0, persistent_data_entities::TextMessageType::Regular,
            persistent_data_entities::TextMarkupType::TextPlain, QStringLiteral("Files"), {}, 1,
            1));
        storeAttachment(1, content.size(),
                        QCryptographicHash::hash(content, QCryptographicHash::Sha1));
        restartServer();
    }

    void TearDown() override
    {
        attachment_file_storage::AttachmentDiskSpace::setVolumeReader({});
        m_server.reset();
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    void storeAttachment(qint64 attachmentId, qint64 fileSize, const QByteArray &checksum)
    {
        m_storage->attachmentDao()->insertAttachment(persistent_data_entities::Attachment(
            attachmentId, 1, 10,
            persistent_data_entities::AttachmentState::UploadFromClientToServerInProgress,
            QStringLiteral("file%1").arg(attachmentId), fileSize, checksum, {}, 1, 1));
    }

    // A new server object over the same folder and engine, as after a restart.
    void restartServer()
    {
        m_server = std::make_unique<TestAttachmentFileServer>(attachmentsDirPath(), m_engine.get());
    }

    QString attachmentsDirPath() { return tempPath() + QStringLiteral("/attachments"); }

    attachment_file_storage::AttachmentFileStorage *files()
    {
        return attachment_file_storage::AttachmentFileStorage::instance(m_server.get());
    }

    QByteArray fileContent(qint64 attachmentId)
    {
        QFile file(files()->attachmentFilePathName(attachmentId));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    persistent_data_entities::AttachmentState state(qint64 attachmentId)
    {
        return m_engine->attachmentEngine()
            ->findAttachmentByAttachmentId(attachmentId)
            .attachmentState();
    }

    static void runDeferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<engine::Engine> m_engine;
    storage::Storage *m_storage = nullptr;
    std::unique_ptr<TestAttachmentFileServer> m_server;
};
