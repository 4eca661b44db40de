#pragma once

#include "permissions/RoomPermissions.h"

namespace persistent_data_entities {

// A member's own settings for one room. Chart checksums hash this blob byte
// for byte, so its form must not change.
class UserToRoomRelationProperties
{
public:
    UserToRoomRelationProperties() = default;

    bool isModerator() const { return m_isModerator; }
    void setModerator(bool isModerator) { m_isModerator = isModerator; }
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool isArchived) { m_isArchived = isArchived; }
    bool isPinned() const { return m_isPinned; }
    void setPinned(bool isPinned) { m_isPinned = isPinned; }
    bool isNotificationsMuted() const { return m_isNotificationsMuted; }
    void setNotificationsMuted(bool isMuted) { m_isNotificationsMuted = isMuted; }
    const RoomPermissions &personalRoomPermissions() const { return m_personalRoomPermissions; }
    void setPersonalRoomPermissions(const RoomPermissions &permissions)
    {
        m_personalRoomPermissions = permissions;
    }

    bool operator==(const UserToRoomRelationProperties &) const = default;

    // Bytes that are no ArgMap give the defaults without a log line.
    static UserToRoomRelationProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    QString toString() const;

private:
    struct BlobKeys;

    bool m_isModerator = false;
    bool m_isArchived = false;
    bool m_isPinned = false;
    bool m_isNotificationsMuted = false;
    RoomPermissions m_personalRoomPermissions;
};

} // namespace persistent_data_entities
