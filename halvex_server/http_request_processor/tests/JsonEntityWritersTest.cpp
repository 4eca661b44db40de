/*
 * Checks the JSON objects that userToJson, attachmentToJson and textMessageToJson build from
 * persistence entities. Each test builds the entity through its constructor and properties object
 * and compares the whole result with a complete expected QJsonObject, so an extra member, such as
 * one holding the stored password hash, or a missing member fails. Enum values are expected as
 * their names, and the message test runs one set of properties through each message type.
 */
#include "impl/JsonEntityWriters.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentProperties.h"
#include "text_messages/DateTimeDuration.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageProperties.h"
#include "users/User.h"
#include "users/UserProperties.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace http_request_processor_impl;
using namespace persistent_data_entities;

// Values beyond 32 bits show that identifiers and times keep all 64.
constexpr qint64 wideId = 0x100000007;
// The two times differ, so a swap of created and modified times shows.
constexpr qint64 createdAt = 1700000000123;
constexpr qint64 modifiedAt = 1700000000456;

TEST(JsonEntityWritersTest, UserShowsItsDisplayNameAndNoSecret)
{
    UserProperties properties;
    // The spaces around the nickname show that displayName is the trimmed nickname: " Ally " comes
    // out as "Ally".
    properties.setNickname(QStringLiteral(" Ally "));
    // The third argument must not appear, since the expected object has no member for it. The
    // status enum is expected by its name and the flag as isAdmin.
    const User user(wideId, QStringLiteral("alice"), QStringLiteral("stored-hash"), UserStatus::Suspended,
                    true, properties, createdAt, modifiedAt);
    // QJsonObject equality compares every key and value regardless of key order.
    EXPECT_EQ(userToJson(user), QJsonObject({{"userId", wideId},
                                             {"userName", "alice"},
                                             {"displayName", "Ally"},
                                             {"status", "Suspended"},
                                             {"isAdmin", true},
                                             {"createdUtc", createdAt},
                                             {"lastModifiedUtc", modifiedAt}}));
}

TEST(JsonEntityWritersTest, AttachmentShowsItsThumbnailFlagAndChecksumInHex)
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    // The size 5000000000 needs more than 32 bits. The checksum bytes 0x01 and 0xab must come out
    // as "01ab": lowercase, two digits per byte, with the leading zero kept.
    const Attachment attachment(wideId, 11, 12, AttachmentState::ReadyForDownloadFromServerToClient,
                                QStringLiteral("photo.jpg"), 5000000000, QByteArray("\x01\xab", 2),
                                properties, createdAt, modifiedAt);
    EXPECT_EQ(attachmentToJson(attachment),
              QJsonObject({{"attachmentId", wideId},
                           {"textMessageId", 11},
                           {"roomId", 12},
                           {"attachmentState", "ReadyForDownloadFromServerToClient"},
                           {"fileName", "photo.jpg"},
                           {"fileSize", qint64(5000000000)},
                           {"fileChecksum", "01ab"},
                           {"hasThumbnail", true},
                           {"createdUtc", createdAt},
                           {"lastModifiedUtc", modifiedAt}}));
}

// The message type alone decides which of the issue and meeting members
// appears, whatever else the properties hold.
TEST(JsonEntityWritersTest, MessageTypeDecidesBetweenIssueAndMeetingMembers)
{
    // Both issue and meeting properties are set on the same object for every row, so only the type
    // can explain which member appears.
    TextMessageProperties properties;
    properties.setPriority(TextMessagePriority::High);
    properties.setLastEditedUtcMillis(1700000000789);
    properties.setIssueType(IssueType::Bug);
    properties.setIssueStatus(IssueStatus::InProgress);
    properties.setIssueAssignees({wideId, 3});
    // Expected below as meetingTimeUtc 1700000360000 and meetingDuration 1800000.
    properties.setDateTimeDuration(DateTimeDuration(1700000360000, 1800000));
    const QJsonObject issue {{"issueType", "Bug"},
                             {"issueStatus", "InProgress"},
                             {"issueAssignees", QJsonArray({wideId, 3})}};
    const QJsonObject meeting {{"meetingTimeUtc", qint64(1700000360000)}, {"meetingDuration", 1800000}};
    // A row with a null member expects neither nested object, as for a regular message.
    const struct
    {
        TextMessageType type;
        const char *member;
        QJsonObject value;
    } rows[] {
            {TextMessageType::Regular, nullptr, {}},
            {TextMessageType::Issue, "issueProps", issue},
            {TextMessageType::Meeting, "meetingProps", meeting},
    };
    for (const auto &row : rows) {
        // Failures are labelled with the type's name.
        SCOPED_TRACE(row.type.name().toStdString());
        const TextMessage message(wideId, 21, 22, 0, row.type, TextMarkupType::TextMarkdown,
                                  QStringLiteral("*hi*"), properties, createdAt, modifiedAt);
        // These members are expected for every type. attachments is an empty array because no
        // attachments are given to the message.
        QJsonObject expected {{"messageId", wideId},
                              {"userId", 21},
                              {"roomId", 22},
                              {"markupType", "TextMarkdown"},
                              {"text", "*hi*"},
                              {"priority", "High"},
                              {"messageType", row.type.name()},
                              {"createdUtc", createdAt},
                              {"lastModifiedUtc", modifiedAt},
                              {"lastEditedUtc", qint64(1700000000789)},
                              {"attachments", QJsonArray()}};
        // Only the issue and meeting rows add their nested object, under issueProps or
        // meetingProps.
        if (row.member)
            expected.insert(QLatin1String(row.member), row.value);
        EXPECT_EQ(textMessageToJson(message), expected);
    }
}

} // namespace
