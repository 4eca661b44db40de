#pragma once

#include "enumerations/UserStatus.h"
#include "users/UserProperties.h"

namespace persistent_data_entities {

// One user account.
class User
{
public:
    // The null form.
    User() = default;
    // The hash is kept as given: a stored form of UserPassword, or empty where
    // it is withheld.
    User(qint64 userId, const QString &userName, const QString &passwordHash,
         const UserStatus &status, bool isAdmin, const UserProperties &properties,
         qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const QString &userName() const { return m_userName; }
    const QString &passwordHash() const { return m_passwordHash; }
    UserStatus status() const { return m_status; }
    bool isAdmin() const { return m_isAdmin; }
    const UserProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // The trimmed nickname, else the trimmed "first last", else the user name.
    QString displayName() const;

    // Lower-case hexadecimal SHA-1 of the password's UTF-8 bytes, unsalted:
    // what a client may send in place of the password and what UserPassword
    // hashes for storage. Older databases stored it as it is.
    static QString passwordHashFromPassword(const QString &password);

    // Never shows the password hash.
    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    QString m_userName;
    QString m_passwordHash;
    UserStatus m_status = UserStatus::Active;
    bool m_isAdmin = false;
    UserProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};

} // namespace persistent_data_entities
