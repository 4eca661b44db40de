/*
 * Bundles a session's id, its user, the client properties and the last time the client touched it
 * into one immutable value. The default form is null, and the full constructor makes it non-null.
 */
#pragma once

#include "sessions/UserSessionSnapshotProperties.h"

namespace persistent_data_entities {

// What the server stores of a session so that it survives a restart.
class UserSessionSnapshot
{
public:
    UserSessionSnapshot() = default;
    UserSessionSnapshot(const QByteArray &userSessionId, qint64 userId,
                        const UserSessionSnapshotProperties &properties,
                        qint64 lastAccessedByClientUtcMillis)
        : m_isNull(false)
        , m_userSessionId(userSessionId)
        , m_userId(userId)
        , m_properties(properties)
        , m_lastAccessedByClientUtcMillis(lastAccessedByClientUtcMillis)
    {
    }

    bool isNull() const { return m_isNull; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    qint64 userId() const { return m_userId; }
    const UserSessionSnapshotProperties &properties() const { return m_properties; }
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

private:
    // Only this flag tells a null snapshot from one built with empty or zero parts.
    bool m_isNull = true;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    UserSessionSnapshotProperties m_properties;
    // There is no setter, so a newer access time means building a new snapshot.
    qint64 m_lastAccessedByClientUtcMillis = 0;
};

} // namespace persistent_data_entities
