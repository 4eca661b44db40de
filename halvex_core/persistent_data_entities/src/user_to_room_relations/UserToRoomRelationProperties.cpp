/*
 * Writes and reads a room member's settings as an ArgMap blob through one key table, and formats
 * them for logs.
 */
#include "user_to_room_relations/UserToRoomRelationProperties.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgMapFields.h"

namespace persistent_data_entities {

struct UserToRoomRelationProperties::BlobKeys
{
    using P = UserToRoomRelationProperties;
    // These key numbers, kinds and defaults set the blob's form, which the header says checksums
    // hash byte for byte, so none of them may change.
    static constexpr std::tuple fields {
        ArgMapField {1, &P::m_isModerator, BoolKey {false}},
        ArgMapField {2, &P::m_isArchived, BoolKey {false}},
        ArgMapField {3, &P::m_isPinned, BoolKey {false}},
        ArgMapField {4, &P::m_isNotificationsMuted, BoolKey {false}},
        ArgMapField {5, &P::m_personalRoomPermissions, NestedBlobKey<RoomPermissions> {}},
    };
};

UserToRoomRelationProperties UserToRoomRelationProperties::fromByteArray(const QByteArray &bytes)
{
    // Reading uses the same table, so a key absent from the blob takes the default given in its
    // entry.
    return readArgMapFields<UserToRoomRelationProperties>(bytes, BlobKeys::fields);
}

QByteArray UserToRoomRelationProperties::toByteArray() const
{
    return writeArgMapFields(*this, BlobKeys::fields);
}

QString UserToRoomRelationProperties::toString() const
{
    return ToStringBuilder(QStringLiteral("UserToRoomRelationProperties"))
        .addBool("m_isModerator", m_isModerator)
        .addBool("m_isArchived", m_isArchived)
        .addBool("m_isPinned", m_isPinned)
        .addBool("m_isNotificationsMuted", m_isNotificationsMuted)
        .addString("m_personalRoomPermissions", m_personalRoomPermissions.toString())
        .toString();
}

} // namespace persistent_data_entities
