/*
 * Builds persistent_data_entities records for the cache tests with their fields derived from the
 * ids passed in. It also turns records, sets, charts and id lists into QStrings so that an answer
 * from the cached stack can be compared with one from the plain stack as text. Timestamps come
 * from fixed bases plus the id (users 1000 and 2000, read times 5000, messages 100 times the id,
 * attachments 7000 and 8000), so records with different ids differ in most fields. The text
 * overload is chosen by C++ overload resolution: the non-template overloads for specific types win
 * over the generic template that only calls toString.
 */
#pragma once

#include "attachments/AttachmentSet.h"
#include "charts/DiscussionChart.h"
#include "charts/IssueChart.h"
#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "entity_sets/UserSet.h"
#include "rooms/RoomSet.h"
#include "server_properties/ServerProperty.h"
#include "summaries/UnreadTextMessagesSummary.h"
#include "text_messages/TextMessageSet.h"
#include "transfer_tasks/AttachmentDownloadTask.h"
#include "transfer_tasks/AttachmentUploadTask.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "user_to_room_relations/UserToRoomRelationMap.h"

#include <QStringList>

// Records with every field set, so that a field the cache mixes up shows.
namespace records {

using namespace persistent_data_entities;

// The password hash is computed from the user name and the first name is the name with a prefix.
// version shifts only the second timestamp: user(2, "b", false, 5) gets 1002 and 2007.
inline User user(qint64 userId, const QString &userName, bool isAdmin = false, qint64 version = 0)
{
    UserProperties properties;
    properties.setFirstName(QStringLiteral("First ") + userName);
    return User(userId, userName, User::passwordHashFromPassword(userName), UserStatus::Active,
                isAdmin, properties, 1000 + userId, 2000 + userId + version);
}

inline Room room(qint64 roomId, const QString &name = {}, qint64 createdUtcMillis = 3000,
                 qint64 lastModifiedUtcMillis = 4000)
{
    RoomProperties properties;
    properties.setCanUserSelfAddToThisRoom(true);
    // An empty name becomes "Room <id>", e.g. room(10) is named "Room 10"; the timestamps do not
    // depend on the id.
    return Room(roomId, RoomType::Public, name.isEmpty() ? QStringLiteral("Room %1").arg(roomId) : name,
                properties, createdUtcMillis, lastModifiedUtcMillis);
}

inline UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

// Read by the listed users; an issue when issue is set.
inline TextMessage message(qint64 textMessageId, qint64 userId, qint64 roomId,
                           qint64 parentTextMessageId = 0, const QList<qint64> &readers = {},
                           bool issue = false, qint64 lastModifiedUtcMillis = 0)
{
    TextMessageProperties properties;
    TextMessageReadTimestamps readTimes;
    // Each reader's read time is 5000 plus its id, e.g. reader 2 reads at 5002.
    for (qint64 reader : readers)
        readTimes.insert(reader, 5000 + reader);
    properties.setTextMessageReadTimestamps(readTimes);
    if (issue)
        properties.setIssueStatus(IssueStatus::ToDo);
    // Creation time is 100 times the id, and a zero lastModifiedUtcMillis means created + 10:
    // message 3 is created at 300 and modified at 310.
    const qint64 created = 100 * textMessageId;
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId,
                       issue ? TextMessageType::Issue : TextMessageType::Regular,
                       TextMarkupType::TextPlain, QStringLiteral("Message %1").arg(textMessageId),
                       properties, created,
                       lastModifiedUtcMillis ? lastModifiedUtcMillis : created + 10);
}

inline Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                             qint64 lastModifiedUtcMillis = 0)
{
    // Size is 10 times the id and the 20-byte content repeats the id cast to char. A zero
    // lastModifiedUtcMillis gives 8000 plus the id, e.g. 8004 for attachment 4.
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::Initial,
                      QStringLiteral("file%1.txt").arg(attachmentId), 10 * attachmentId,
                      QByteArray(20, char(attachmentId)), AttachmentProperties(), 7000 + attachmentId,
                      lastModifiedUtcMillis ? lastModifiedUtcMillis : 8000 + attachmentId);
}

// Text forms that show every field, for comparing two answers.
inline QString text(const User &user)
{
    // Appends the password hash to toString so that the hash takes part in every comparison of
    // users.
    return user.toString() + QStringLiteral(" hash=") + user.passwordHash();
}
inline QString text(const UserSet &users)
{
    QStringList texts;
    for (const User &user : users)
        texts.append(text(user));
    return texts.join(QLatin1Char('\n'));
}
// Generic fallback for any record with toString; the specific non-template overloads below are
// preferred whenever they match exactly.
template<typename Record> QString text(const Record &record)
{
    return record.toString();
}
// Joins each element's toString with newlines in the set's own iteration order, so two sets
// compare equal only if they iterate alike.
template<typename Set> QString listText(const Set &set)
{
    QStringList texts;
    for (const auto &element : set)
        texts.append(element.toString());
    return texts.join(QLatin1Char('\n'));
}
inline QString text(const RoomSet &rooms)
{
    return listText(rooms);
}
inline QString text(const TextMessageSet &messages)
{
    return listText(messages);
}
inline QString text(const AttachmentSet &attachments)
{
    return listText(attachments);
}
inline QString text(const UserToRoomRelation &relation)
{
    // Wraps the single relation in a one-element list to reuse the list's toString.
    return UserToRoomRelationList {relation}.toString();
}
inline QString text(const UserToRoomRelationMap &relations)
{
    // The map is compared through its values list, so the keys themselves do not appear in the
    // text.
    return relations.values().toString();
}
inline QString text(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}
inline QString text(const FlatSet<qint64> &ids)
{
    return text(ids.list());
}
inline QString text(const UnreadTextMessagesSummary &summary)
{
    // Summaries and discussion charts are compared by their serialized bytes in hex.
    return QString::fromLatin1(summary.toByteArray().toHex());
}
inline QString text(const DiscussionChart &chart)
{
    return QString::fromLatin1(chart.toByteArray().toHex());
}
inline QString text(const IssueChart &chart)
{
    QStringList texts;
    // Each status becomes "name:ids", and sorting these entries makes the text independent of the
    // map's iteration order.
    for (auto it = chart.issueTextMessageIdsByStatus().cbegin();
         it != chart.issueTextMessageIdsByStatus().cend(); ++it)
        texts.append(it.key().name() + QLatin1Char(':') + text(it.value()));
    texts.sort();
    return texts.join(QLatin1Char(' ')) + QStringLiteral(" rooms ") + text(chart.roomIds())
           + QStringLiteral(" users ") + text(chart.userIds()) + QStringLiteral(" assignees ")
           + text(chart.issueAssigneeUserIds());
}
inline QString text(const ServerProperty &property)
{
    // Concatenates the null flag as 0 or 1, the type number and the data in hex, with no
    // separators between them.
    return QString::number(property.isNull()) + QString::number(property.type().toInt())
           + QString::fromLatin1(property.data().toHex());
}
// Any QList other than QList<qint64>, such as the upload and download task lists, goes through
// listText; QList<qint64> has its own non-template overload above.
template<typename Task> QString text(const QList<Task> &tasks)
{
    return listText(tasks);
}
inline QString text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}
inline QString text(qint64 value)
{
    return QString::number(value);
}

} // namespace records
