/*
 * Maps RoomProperties to and from an ArgMap blob through the BlobKeys table. Key 1 holds the
 * room's own permissions as a nested blob, and keys 2 to 4 hold the membership flags. Reading
 * starts from the defaults and gives each missing key its read default. For example, a blob
 * without key 4 reads canUserSelfRemoveFromThisRoom as true, matching the member initialiser.
 */
#include "rooms/RoomProperties.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgMapFields.h"

namespace persistent_data_entities {

struct RoomProperties::BlobKeys
{
    using P = RoomProperties;
    // The keys are what stored blobs are read by, so renumbering or reusing one misreads blobs
    // already written.
    static constexpr std::tuple fields {
        ArgMapField {1, &P::m_specificRoomPermissions, NestedBlobKey<RoomPermissions> {}},
        ArgMapField {2, &P::m_autoAddNewUsersToThisRoom, BoolKey {false}},
        ArgMapField {3, &P::m_canUserSelfAddToThisRoom, BoolKey {false}},
        ArgMapField {4, &P::m_canUserSelfRemoveFromThisRoom, BoolKey {true}},
    };
};

RoomProperties RoomProperties::fromByteArray(const QByteArray &bytes)
{
    return readArgMapFields<RoomProperties>(bytes, BlobKeys::fields);
}

QByteArray RoomProperties::toByteArray() const
{
    return writeArgMapFields(*this, BlobKeys::fields);
}

QString RoomProperties::toString() const
{
    return ToStringBuilder(QStringLiteral("RoomProperties"))
        .addString("m_specificRoomPermissions.toString()", m_specificRoomPermissions.toString())
        .addBool("m_autoAddNewUsersToThisRoom", m_autoAddNewUsersToThisRoom)
        .addBool("m_canUserSelfAddToThisRoom", m_canUserSelfAddToThisRoom)
        .addBool("m_canUserSelfRemoveFromThisRoom", m_canUserSelfRemoveFromThisRoom)
        .toString();
}

} // namespace persistent_data_entities
