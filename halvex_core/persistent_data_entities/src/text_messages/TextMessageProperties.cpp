/*
 * Maps each field of a message's properties to a numbered key in an ArgMap blob, so reading and
 * writing both follow one table, BlobKeys::fields. fromByteArray and toByteArray pass that table
 * to the shared field readers and writers. textMessageReadTimestampsFromByteArray parses the
 * ArgMap itself and decodes only the read-times key.
 */
#include "text_messages/TextMessageProperties.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgMapFields.h"

namespace persistent_data_entities {

namespace {

// This key has a name because the field table and textMessageReadTimestampsFromByteArray must
// agree on it; the other keys appear only in the table.
constexpr qint16 readTimestampsKey = 3;

} // namespace

struct TextMessageProperties::BlobKeys
{
    using P = TextMessageProperties;
    // Each entry pairs a blob key with a member and a key kind that carries the default.
    // Renumbering an entry would read stored blobs into the wrong field. Int64Key {-1} matches the
    // member's default of -1.
    static constexpr std::tuple fields {
        ArgMapField {1, &P::m_priority,
                     Int8EnumerationKey<TextMessagePriority> {}},
        ArgMapField {2, &P::m_lastEditedUtcMillis, Int64Key {0}},
        ArgMapField {readTimestampsKey, &P::m_textMessageReadTimestamps,
                     NestedBlobKey<TextMessageReadTimestamps> {}},
        ArgMapField {4, &P::m_issueType, Int8EnumerationKey<IssueType> {}},
        ArgMapField {5, &P::m_issueStatus,
                     Int8EnumerationKey<IssueStatus> {}},
        ArgMapField {6, &P::m_issueAssignees, Int64VectorKey {}},
        ArgMapField {7, &P::m_dateTimeDuration, NestedBlobKey<DateTimeDuration> {}},
        ArgMapField {8, &P::m_repliedToTextMessageId, Int64Key {-1}},
        ArgMapField {9, &P::m_userReactions, NestedBlobKey<TextMessageUserReactions> {}},
    };
};

TextMessageProperties TextMessageProperties::fromByteArray(const QByteArray &bytes)
{
    return readArgMapFields<TextMessageProperties>(bytes, BlobKeys::fields);
}

QByteArray TextMessageProperties::toByteArray() const
{
    return writeArgMapFields(*this, BlobKeys::fields);
}

TextMessageReadTimestamps
TextMessageProperties::textMessageReadTimestampsFromByteArray(const QByteArray &propertiesBlob)
{
    ArgMap map;
    // Bytes that are no ArgMap give empty read times rather than an error, as in fromByteArray.
    if (!ArgMap::fromByteArray(propertiesBlob, &map))
        return TextMessageReadTimestamps();
    return NestedBlobKey<TextMessageReadTimestamps>().read(map, readTimestampsKey);
}

QString TextMessageProperties::toString() const
{
    return ToStringBuilder(QStringLiteral("TextMessageProperties"))
        .addString("m_priority.name()", m_priority.name())
        .addInt64("m_lastEditedUtcMillis", m_lastEditedUtcMillis)
        .addString("m_textMessageReadTimestamps.toString()", m_textMessageReadTimestamps.toString())
        .addString("m_issueType.name()", m_issueType.name())
        .addString("m_issueStatus.name()", m_issueStatus.name())
        .addInt64List("m_issueAssignees", m_issueAssignees)
        .addString("m_dateTimeDuration.toDebugString()", m_dateTimeDuration.toDebugString())
        .addInt64("m_repliedToTextMessageId", m_repliedToTextMessageId)
        .toString();
}

} // namespace persistent_data_entities
