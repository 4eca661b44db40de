/*
 * Reads and writes the attachment properties blob through one table of ArgMap fields. Key 1 holds
 * hasThumbnail and is false when absent. toString prints the flag.
 */
#include "attachments/AttachmentProperties.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgMapFields.h"

namespace persistent_data_entities {

// Reading and writing share this one table, so a key written here is always the key that is read
// back.
struct AttachmentProperties::BlobKeys
{
    static constexpr std::tuple fields {
        ArgMapField {1, &AttachmentProperties::m_hasThumbnail, BoolKey {false}},
    };
};

AttachmentProperties AttachmentProperties::fromByteArray(const QByteArray &bytes)
{
    return readArgMapFields<AttachmentProperties>(bytes, BlobKeys::fields);
}

QByteArray AttachmentProperties::toByteArray() const
{
    return writeArgMapFields(*this, BlobKeys::fields);
}

QString AttachmentProperties::toString() const
{
    return ToStringBuilder(QStringLiteral("AttachmentProperties"))
        .addBool("m_hasThumbnail", m_hasThumbnail)
        .toString();
}

} // namespace persistent_data_entities
