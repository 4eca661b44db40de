/*
 * Turns stored users, rooms, text messages and attachments into Web API JSON objects, each built
 * in one step from a list of key and value pairs. textMessageToJson is the only writer that nests:
 * it writes the common fields, then adds a properties object that the message type selects,
 * through issuePropertiesToJson or the file-local meeting writer. The functions keep no state and
 * may be called in any order.
 */
#include "impl/JsonEntityWriters.h"

#include "attachments/Attachment.h"
#include "rooms/Room.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageProperties.h"
#include "users/User.h"

#include <QJsonArray>

namespace http_request_processor_impl {

using namespace persistent_data_entities;

namespace {

// Only textMessageToJson calls this, and only for a meeting; both values come from the properties'
// single date-time-duration value.
QJsonObject meetingPropertiesToJson(const TextMessageProperties &properties)
{
    const DateTimeDuration &meeting = properties.dateTimeDuration();
    return {{QStringLiteral("meetingTimeUtc"), meeting.dateTimeUtcMillis()},
            {QStringLiteral("meetingDuration"), meeting.durationMillis()}};
}

} // namespace

// toHex gives two lower-case digits per byte, so the bytes 0x0a 0xff give "0aff", and an empty
// array gives an empty string; Latin-1 decoding is exact because the hex output is plain ASCII.
QString hexToJson(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// QJsonObject keeps its keys sorted, so the serialized key order is alphabetical and not the order
// listed here.
QJsonObject userToJson(const User &user)
{
    return {{QStringLiteral("userId"), user.userId()},
            {QStringLiteral("userName"), user.userName()},
            {QStringLiteral("displayName"), user.displayName()},
            {QStringLiteral("status"), user.status().name()},
            {QStringLiteral("isAdmin"), user.isAdmin()},
            {QStringLiteral("createdUtc"), user.createdUtcMillis()},
            {QStringLiteral("lastModifiedUtc"), user.lastModifiedUtcMillis()}};
}

// The display name comes from the parameter and is never read from the room, so the same room can
// be written differently for different callers.
QJsonObject roomToJson(const Room &room, const QString &displayName)
{
    return {{QStringLiteral("roomId"), room.roomId()},
            {QStringLiteral("roomType"), room.roomType().name()},
            {QStringLiteral("displayName"), displayName},
            {QStringLiteral("createdUtc"), room.createdUtcMillis()},
            {QStringLiteral("lastModifiedUtc"), room.lastModifiedUtcMillis()}};
}

QJsonObject textMessageToJson(const TextMessage &textMessage)
{
    const TextMessageProperties &properties = textMessage.properties();
    // "attachments" starts as an empty array, and nothing in this function ever adds to it.
    QJsonObject object{{QStringLiteral("messageId"), textMessage.textMessageId()},
                       {QStringLiteral("userId"), textMessage.userId()},
                       {QStringLiteral("roomId"), textMessage.roomId()},
                       {QStringLiteral("markupType"), textMessage.textMarkupType().name()},
                       {QStringLiteral("text"), textMessage.text()},
                       {QStringLiteral("priority"), properties.priority().name()},
                       {QStringLiteral("messageType"), textMessage.textMessageType().name()},
                       {QStringLiteral("createdUtc"), textMessage.createdUtcMillis()},
                       {QStringLiteral("lastModifiedUtc"), textMessage.lastModifiedUtcMillis()},
                       {QStringLiteral("lastEditedUtc"), properties.lastEditedUtcMillis()},
                       {QStringLiteral("attachments"), QJsonArray()}};
    // Only Issue and Meeting add a nested object; a message of any other type gets neither
    // "issueProps" nor "meetingProps".
    if (textMessage.textMessageType() == TextMessageType::Issue)
        object.insert(QStringLiteral("issueProps"), issuePropertiesToJson(properties));
    else if (textMessage.textMessageType() == TextMessageType::Meeting)
        object.insert(QStringLiteral("meetingProps"), meetingPropertiesToJson(properties));
    return object;
}

// Each assignee id is appended as a JSON number, so no assignees gives an empty array rather than
// a missing key.
QJsonObject issuePropertiesToJson(const TextMessageProperties &properties)
{
    QJsonArray assignees;
    for (qint64 userId : properties.issueAssignees())
        assignees.append(userId);
    return {{QStringLiteral("issueType"), properties.issueType().name()},
            {QStringLiteral("issueStatus"), properties.issueStatus().name()},
            {QStringLiteral("issueAssignees"), assignees}};
}

// The checksum bytes pass through hexToJson; hasThumbnail is the only field taken from the
// attachment's properties.
QJsonObject attachmentToJson(const Attachment &attachment)
{
    return {{QStringLiteral("attachmentId"), attachment.attachmentId()},
            {QStringLiteral("textMessageId"), attachment.textMessageId()},
            {QStringLiteral("roomId"), attachment.roomId()},
            {QStringLiteral("attachmentState"), attachment.attachmentState().name()},
            {QStringLiteral("fileName"), attachment.fileName()},
            {QStringLiteral("fileSize"), attachment.fileSize()},
            {QStringLiteral("fileChecksum"), hexToJson(attachment.fileChecksum())},
            {QStringLiteral("hasThumbnail"), attachment.properties().hasThumbnail()},
            {QStringLiteral("createdUtc"), attachment.createdUtcMillis()},
            {QStringLiteral("lastModifiedUtc"), attachment.lastModifiedUtcMillis()}};
}

} // namespace http_request_processor_impl
