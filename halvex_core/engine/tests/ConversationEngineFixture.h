/*
 * Builds sample messages and attachments with fixed fields, and a fixture for conversation engine
 * tests on top of EngineFixture. The fixture stores messages, attachments and transfer tasks
 * straight through the DAOs and reads them back the same way. Its recorder reduces each engine
 * event to a short name, followed by the ids for the message and attachment events. Tests that
 * derive from it call storeX helpers in SetUp or in the test itself, act through the engine and
 * compare m_shortEvents.
 */
#pragma once

#include "EngineFixture.h"

#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/AttachmentUpdatedEngineEvent.h"
#include "engine/TextMessageDeletedEngineEvent.h"
#include "engine/TextMessagesCreatedEngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"

#include "storage/AttachmentDao.h"
#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/AttachmentUploadTaskDao.h"
#include "storage/TextMessageDao.h"

#include "attachments/Attachment.h"
#include "text_messages/TextMessage.h"
#include "transfer_tasks/AttachmentDownloadTask.h"
#include "transfer_tasks/AttachmentUploadTask.h"

// A Regular plain-text message with the text "Message <id>". It is last modified one millisecond
// after creation, so the defaults give 1000 and 1001.
inline persistent_data_entities::TextMessage sampleMessage(qint64 textMessageId, qint64 userId,
                                                           qint64 roomId,
                                                           qint64 parentTextMessageId = 0,
                                                           qint64 createdUtcMillis = 1000)
{
    return persistent_data_entities::TextMessage(
        textMessageId, userId, roomId, parentTextMessageId,
        persistent_data_entities::TextMessageType::Regular,
        persistent_data_entities::TextMarkupType::TextPlain,
        QStringLiteral("Message %1").arg(textMessageId), {}, createdUtcMillis,
        createdUtcMillis + 1);
}

// Attachments start in UploadFromClientToServerInProgress with the name "file<id>.txt", a checksum
// of 20 'x' bytes and empty properties. They are created at 500 and modified at 600, and tests
// check the 500 and the starting state against these values.
inline persistent_data_entities::Attachment
sampleAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 fileSize = 100)
{
    return persistent_data_entities::Attachment(
        attachmentId, textMessageId, roomId,
        persistent_data_entities::AttachmentState::UploadFromClientToServerInProgress,
        QStringLiteral("file%1.txt").arg(attachmentId), fileSize, QByteArray(20, 'x'), {}, 500,
        600);
}

// Users 1 to 3; room 10 with users 1 and 2, room 20 with user 1. Messages,
// attachments and tasks are stored straight through the DAOs, so a test
// sets up any shape, also one that the engine would refuse. Besides the
// fixture's text forms, every event is recorded in a short form that names
// the ids it is about ("TextMessageDeleted 5", "AttachmentDeleted 7").
class ConversationEngineFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        // Must run first, because it provides the storage and engine that the helpers below write
        // into.
        EngineFixture::SetUp();
        for (qint64 userId = 1; userId <= 3; ++userId)
            storeUser(userId, QStringLiteral("user%1").arg(userId));
        storeRoom(10, {1, 2});
        storeRoom(20, {1});
        // Derived tests may replace m_onEvent, and a replacement that still wants the short list
        // has to append to it itself.
        m_onEvent = [this](const engine::EngineEvent &event) {
            m_shortEvents.append(shortForm(event));
        };
    }

    // Writes bypass the engine: no event is emitted and none of the engine's rules are checked.
    void storeMessage(qint64 textMessageId, qint64 userId, qint64 roomId,
                      qint64 parentTextMessageId = 0, qint64 createdUtcMillis = 1000)
    {
        m_storage->textMessageDao()->insertTextMessage(
            sampleMessage(textMessageId, userId, roomId, parentTextMessageId, createdUtcMillis));
    }

    void storeAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                         qint64 fileSize = 100)
    {
        m_storage->attachmentDao()->insertAttachment(
            sampleAttachment(attachmentId, textMessageId, roomId, fileSize));
    }

    void storeUploadTask(qint64 attachmentId)
    {
        m_storage->attachmentUploadTaskDao()->insertAttachmentUploadTask(
            persistent_data_entities::AttachmentUploadTask(
                attachmentId, QStringLiteral("/local/up%1").arg(attachmentId),
                persistent_data_entities::AttachmentUploadTaskState::Active));
    }

    // Defaults to Completed, the state that the stale-task sweep examines.
    void storeDownloadTask(qint64 attachmentId, const QString &filePathName,
                           persistent_data_entities::AttachmentDownloadTaskState state
                           = persistent_data_entities::AttachmentDownloadTaskState::Completed)
    {
        m_storage->attachmentDownloadTaskDao()->insertAttachmentDownloadTask(
            persistent_data_entities::AttachmentDownloadTask(attachmentId, filePathName, state));
    }

    persistent_data_entities::TextMessage stored(qint64 textMessageId)
    {
        return m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
    }

    persistent_data_entities::Attachment storedAttachment(qint64 attachmentId)
    {
        return m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId);
    }

    QList<qint64> storedMessageIds()
    {
        return m_storage->textMessageDao()->selectAllTextMessageIds();
    }

    // Removes as many characters from the end as "EngineEvent" has, 11, so
    // "AttachmentDeletedEngineEvent" becomes "AttachmentDeleted". Five types also get the id they
    // concern, and every other type keeps the bare name.
    static QString shortForm(const engine::EngineEvent &event)
    {
        using namespace engine;
        QString name = event.type().name();
        name.chop(int(qstrlen("EngineEvent")));
        switch (event.type().value()) {
        case EngineEventType::TextMessageDeleted:
            return name + QLatin1Char(' ')
                + QString::number(static_cast<const TextMessageDeletedEngineEvent &>(event)
                                      .textMessage()
                                      .textMessageId());
        case EngineEventType::TextMessagesCreated:
            return name + QLatin1Char(' ')
                + idsOf(static_cast<const TextMessagesCreatedEngineEvent &>(event).textMessages());
        case EngineEventType::TextMessagesUpdated:
            return name + QLatin1Char(' ')
                + idsOf(static_cast<const TextMessagesUpdatedEngineEvent &>(event).textMessages());
        case EngineEventType::AttachmentDeleted:
            return name + QLatin1Char(' ')
                + QString::number(
                       static_cast<const AttachmentDeletedEngineEvent &>(event).attachmentId());
        case EngineEventType::AttachmentUpdated:
            return name + QLatin1Char(' ')
                + QString::number(static_cast<const AttachmentUpdatedEngineEvent &>(event)
                                      .attachment()
                                      .attachmentId());
        default:
            return name;
        }
    }

    // Joins the ids with commas in the set's iteration order, for example "1,2" for messages 1 and
    // 2.
    static QString idsOf(const persistent_data_entities::TextMessageSet &textMessages)
    {
        QStringList ids;
        for (const persistent_data_entities::TextMessage &textMessage : textMessages)
            ids.append(QString::number(textMessage.textMessageId()));
        return ids.join(QLatin1Char(','));
    }

    // Grows in emission order across the whole test and is never cleared by the fixture.
    QStringList m_shortEvents;
};
