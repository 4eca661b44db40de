/*
 * Builds the non-null form of an attachment record, tells whether two attachments share the same
 * three ids, and formats every field for logs. The constructor keeps its arguments as given. The
 * equality of keys reads only the ids, so the null flag, the state and the file data play no part
 * in it.
 */
#include "attachments/Attachment.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

// Every attachment made here is non-null, even one whose ids are all zero; only the default
// constructor gives the null form.
Attachment::Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                       const AttachmentState &attachmentState, const QString &fileName,
                       qint64 fileSize, const QByteArray &fileChecksum,
                       const AttachmentProperties &properties, qint64 createdUtcMillis,
                       qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_attachmentId(attachmentId)
    , m_textMessageId(textMessageId)
    , m_roomId(roomId)
    , m_attachmentState(attachmentState)
    , m_fileName(fileName)
    , m_fileSize(fileSize)
    , m_fileChecksum(fileChecksum)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

// Two null attachments have equal keys because all their ids are zero. A null attachment also
// matches a built one whose ids are 0, 0 and 0.
bool Attachment::hasSameKeys(const Attachment &other) const
{
    return m_attachmentId == other.m_attachmentId && m_textMessageId == other.m_textMessageId
        && m_roomId == other.m_roomId;
}

QString Attachment::toString() const
{
    // Each label is the literal expression that is printed. The raw checksum goes through toHex so
    // that its bytes stay readable; a 20-byte SHA-1 prints as 40 hex digits.
    return ToStringBuilder(QStringLiteral("Attachment"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_attachmentId", m_attachmentId)
        .addInt64("m_textMessageId", m_textMessageId)
        .addInt64("m_roomId", m_roomId)
        .addString("m_attachmentState.name()", m_attachmentState.name())
        .addString("m_fileName", m_fileName)
        .addInt64("m_fileSize", m_fileSize)
        .addString("QString(m_fileChecksum.toHex())", QString::fromLatin1(m_fileChecksum.toHex()))
        .addString("m_properties.toString()", m_properties.toString())
        .addInt64("m_createdUtcMillis", m_createdUtcMillis)
        .addInt64("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis)
        .toString();
}

} // namespace persistent_data_entities
