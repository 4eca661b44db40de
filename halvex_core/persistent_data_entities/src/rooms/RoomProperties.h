#pragma once

#include "permissions/RoomPermissions.h"

namespace persistent_data_entities {

// A room's settings: the permissions it sets for itself and three flags about
// membership.
class RoomProperties
{
public:
    RoomProperties() = default;

    const RoomPermissions &specificRoomPermissions() const { return m_specificRoomPermissions; }
    void setSpecificRoomPermissions(const RoomPermissions &permissions)
    {
        m_specificRoomPermissions = permissions;
    }
    bool autoAddNewUsersToThisRoom() const { return m_autoAddNewUsersToThisRoom; }
    void setAutoAddNewUsersToThisRoom(bool value) { m_autoAddNewUsersToThisRoom = value; }
    bool canUserSelfAddToThisRoom() const { return m_canUserSelfAddToThisRoom; }
    void setCanUserSelfAddToThisRoom(bool value) { m_canUserSelfAddToThisRoom = value; }
    bool canUserSelfRemoveFromThisRoom() const { return m_canUserSelfRemoveFromThisRoom; }
    void setCanUserSelfRemoveFromThisRoom(bool value) { m_canUserSelfRemoveFromThisRoom = value; }

    bool operator==(const RoomProperties &) const = default;

    // Bytes that are no ArgMap give the defaults without a log line.
    static RoomProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    QString toString() const;

private:
    struct BlobKeys;

    RoomPermissions m_specificRoomPermissions;
    bool m_autoAddNewUsersToThisRoom = false;
    bool m_canUserSelfAddToThisRoom = false;
    bool m_canUserSelfRemoveFromThisRoom = true;
};

} // namespace persistent_data_entities
