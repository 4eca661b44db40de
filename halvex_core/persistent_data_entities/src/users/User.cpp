/*
 * Builds a user record, chooses the name to show, derives the password hash form, and formats the
 * user for logs without the hash.
 */
#include "users/User.h"

#include "prime/ToStringBuilder.h"

#include <QCryptographicHash>

namespace persistent_data_entities {

User::User(qint64 userId, const QString &userName, const QString &passwordHash,
           const UserStatus &status, bool isAdmin, const UserProperties &properties,
           qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_userId(userId)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_status(status)
    , m_isAdmin(isAdmin)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString User::displayName() const
{
    // Trimming means a nickname of spaces only counts as none and falls through to the full name.
    const QString nickname = m_properties.nickname().trimmed();
    if (!nickname.isEmpty())
        return nickname;
    // The space is joined before trimming, so a missing part leaves no stray blank. For example,
    // first "A" with an empty last name gives "A", and both empty give an empty string, so the
    // user name is used.
    const QString fullName
        = (m_properties.firstName() + QLatin1Char(' ') + m_properties.lastName()).trimmed();
    if (!fullName.isEmpty())
        return fullName;
    return m_userName;
}

QString User::passwordHashFromPassword(const QString &password)
{
    // toHex gives 40 lower-case hexadecimal characters for the 20-byte SHA-1. These are all
    // Latin-1, so fromLatin1 loses nothing.
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString User::toString() const
{
    return ToStringBuilder(QStringLiteral("User"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_userId", m_userId)
        .addString("m_userName", m_userName)
        .addString("m_status.name()", m_status.name())
        .addBool("m_isAdmin", m_isAdmin)
        .addString("m_properties.toString()", m_properties.toString())
        .addInt64("m_createdUtcMillis", m_createdUtcMillis)
        .addInt64("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis)
        .toString();
}

} // namespace persistent_data_entities
