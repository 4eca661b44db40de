#pragma once

#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/RoomDao.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"

#include <QCryptographicHash>
#include <QtEndian>

// A message with every field set, so that a column mixed up in a statement
// shows as a difference. Its last modification is 10 after its creation.
inline persistent_data_entities::TextMessage
sampleTextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                  qint64 createdUtcMillis,
                  const persistent_data_entities::TextMessageProperties &properties = {},
                  persistent_data_entities::TextMessageType type
                  = persistent_data_entities::TextMessageType::Regular)
{
    return persistent_data_entities::TextMessage(
        textMessageId, userId, roomId, parentTextMessageId, type,
        persistent_data_entities::TextMarkupType::TextHtml,
        QStringLiteral("<p>Message %1 ✓ Grüße</p>").arg(textMessageId), properties,
        createdUtcMillis, createdUtcMillis + 10);
}

inline persistent_data_entities::TextMessageProperties
issueProperties(persistent_data_entities::IssueStatus status, const QList<qint64> &assignees)
{
    persistent_data_entities::TextMessageProperties properties;
    properties.setIssueStatus(status);
    properties.setIssueAssignees(assignees);
    properties.setPriority(persistent_data_entities::TextMessagePriority::Critical);
    return properties;
}

// The SHA-1 over the entries as a peer feeds them: each id and time as a
// 64-bit little-endian integer.
inline QByteArray pageChecksum(const QList<QPair<qint64, qint64>> &entries)
{
    QByteArray bytes;
    for (const auto &[id, lastModified] : entries) {
        for (qint64 value : {id, lastModified}) {
            const qint64 littleEndian = qToLittleEndian(value);
            bytes.append(reinterpret_cast<const char *>(&littleEndian), sizeof littleEndian);
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// A small conversation, the same for every test that needs one:
//
//   users 1, 2, 3; rooms 10 and 20 (1 in both, 2 in 10), room 30 empty;
//   room 10: 1 (user 1, created 100), 2 (user 2, issue ToDo for 2 and 3, 200),
//            3 (user 1, reply to 1, 300), 4 (user 2, reply to 2, 400),
//            5 (user 1, issue ToDo without assignees, 500), 6 (user 2, reply to 1, 600);
//   room 20: 7 (user 1, issue Done for 1, 700), 8 (user 3, meeting, 800).
//
// Messages are created 10 ms before their last modification.
class ConversationFixture : public StorageFixture
{
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        for (qint64 id = 1; id <= 3; ++id)
            m_storage->userDao()->insertUser(sampleUser(id, QStringLiteral("user%1").arg(id)));
        for (qint64 id : {10, 20, 30})
            m_storage->roomDao()->insertRoom(sampleRoom(id));
        for (const auto &[userId, roomId] :
             QList<QPair<qint64, qint64>> {{1, 10}, {1, 20}, {2, 10}})
            m_storage->userToRoomRelationDao()->insertUserToRoomRelation(
                sampleRelation(userId, roomId));
        for (const persistent_data_entities::TextMessage &message : conversation())
            messages()->insertTextMessage(message);
    }

    storage::TextMessageDao *messages() { return m_storage->textMessageDao(); }

    static QList<persistent_data_entities::TextMessage> conversation()
    {
        using namespace persistent_data_entities;
        return {
            sampleTextMessage(1, 1, 10, 0, 100),
            sampleTextMessage(2, 2, 10, 0, 200, issueProperties(IssueStatus::ToDo, {3, 2}),
                              TextMessageType::Issue),
            sampleTextMessage(3, 1, 10, 1, 300),
            sampleTextMessage(4, 2, 10, 2, 400),
            sampleTextMessage(5, 1, 10, 0, 500, issueProperties(IssueStatus::ToDo, {}),
                              TextMessageType::Issue),
            sampleTextMessage(6, 2, 10, 1, 600),
            sampleTextMessage(7, 1, 20, 0, 700, issueProperties(IssueStatus::Done, {1}),
                              TextMessageType::Issue),
            sampleTextMessage(8, 3, 20, 0, 800, {}, TextMessageType::Meeting),
        };
    }

    static QList<qint64> idsOf(const persistent_data_entities::TextMessageSet &set)
    {
        QList<qint64> ids;
        for (const persistent_data_entities::TextMessage &message : set)
            ids.append(message.textMessageId());
        return ids;
    }
};
