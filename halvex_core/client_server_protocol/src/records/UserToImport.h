#pragma once

#include "enumerations/UserStatus.h"
#include "users/UserProperties.h"

#include <QList>
#include <QString>

namespace client_server_protocol {

// One account that an administrator's client asks the server to create.
// The password is the plain text typed; the server keeps only its hash.
class UserToImport
{
public:
    UserToImport() = default;
    UserToImport(const QString &userName, const QString &password,
                 const persistent_data_entities::UserStatus &status, bool isAdmin,
                 const persistent_data_entities::UserProperties &properties,
                 const QList<qint64> &roomIds, const QList<qint64> &moderatedRoomIds)
        : m_isNull(false)
        , m_userName(userName)
        , m_password(password)
        , m_status(status)
        , m_isAdmin(isAdmin)
        , m_properties(properties)
        , m_roomIds(roomIds)
        , m_moderatedRoomIds(moderatedRoomIds)
    {
    }

    bool isNull() const { return m_isNull; }
    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    persistent_data_entities::UserStatus status() const { return m_status; }
    bool isAdmin() const { return m_isAdmin; }
    const persistent_data_entities::UserProperties &properties() const { return m_properties; }
    // Rooms the new user joins.
    const QList<qint64> &roomIds() const { return m_roomIds; }
    // Public rooms the new user joins as moderator.
    const QList<qint64> &moderatedRoomIds() const { return m_moderatedRoomIds; }

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_password;
    persistent_data_entities::UserStatus m_status = persistent_data_entities::UserStatus::Active;
    bool m_isAdmin = false;
    persistent_data_entities::UserProperties m_properties;
    QList<qint64> m_roomIds;
    QList<qint64> m_moderatedRoomIds;
};

} // namespace client_server_protocol
