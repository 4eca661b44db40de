#pragma once

#include <QJsonObject>
#include <QString>

namespace persistent_data_entities {
class Attachment;
class Room;
class TextMessage;
class TextMessageProperties;
class User;
} // namespace persistent_data_entities

namespace http_request_processor_impl {

// How the Web API shows the stored records to its callers. Identifiers,
// sizes and times are integers (times in UTC milliseconds), enumerations
// their value names, byte strings lower-case hex. Only the members named
// leave the server: never a password hash, properties of users or rooms, a
// stored room name, read times or reactions.

// A byte string as the Web API writes it: lower-case hex.
QString hexToJson(const QByteArray &bytes);

// userId, userName, displayName, status, isAdmin, createdUtc, lastModifiedUtc.
QJsonObject userToJson(const persistent_data_entities::User &user);
// roomId, roomType, displayName (the one given: the room as the caller sees
// it), createdUtc, lastModifiedUtc.
QJsonObject roomToJson(const persistent_data_entities::Room &room, const QString &displayName);
// messageId, userId, roomId, markupType, text, priority, messageType,
// createdUtc, lastModifiedUtc, lastEditedUtc, "attachments" always empty;
// an issue adds "issueProps", a meeting "meetingProps" {meetingTimeUtc,
// meetingDuration}. The parent of a discussion reply is not written.
QJsonObject textMessageToJson(const persistent_data_entities::TextMessage &textMessage);
// issueType, issueStatus, issueAssignees (in stored order).
QJsonObject issuePropertiesToJson(const persistent_data_entities::TextMessageProperties &properties);
// attachmentId, textMessageId, roomId, attachmentState, fileName, fileSize,
// fileChecksum, hasThumbnail, createdUtc, lastModifiedUtc.
QJsonObject attachmentToJson(const persistent_data_entities::Attachment &attachment);

} // namespace http_request_processor_impl
