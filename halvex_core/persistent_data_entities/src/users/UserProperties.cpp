/*
 * Serializes UserProperties to and from an ArgMap blob and renders it as text. One table,
 * BlobKeys::fields, pairs each stored UserPropertyKey with a member and a codec tag. fromByteArray
 * and toByteArray hand that same table to readArgMapFields and writeArgMapFields, so a member
 * added to the table is read and written alike.
 */
#include "users/UserProperties.h"

#include "enumerations/UserPropertyKey.h"
#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgMapFields.h"
#include "record_conventions/TextFormValues.h"

namespace persistent_data_entities {

// Defined here as the nested type the header declares, which lets it take pointers to the private
// members.
struct UserProperties::BlobKeys
{
    using P = UserProperties;
    using K = UserPropertyKey;
    // Keys 0, Undefined, and 17, UserAvatar, have no entry, so neither is read into or written
    // from these properties. The two flags' BoolKey carries false, the same value the members
    // start with.
    static constexpr std::tuple fields {
        ArgMapField {K::Title, &P::m_title, StringKey {}},
        ArgMapField {K::FirstName, &P::m_firstName, StringKey {}},
        ArgMapField {K::MiddleName, &P::m_middleName, StringKey {}},
        ArgMapField {K::LastName, &P::m_lastName, StringKey {}},
        ArgMapField {K::Nickname, &P::m_nickname, StringKey {}},
        ArgMapField {K::DateOfBirth, &P::m_dateOfBirth, JulianDayKey {}},
        ArgMapField {K::JobTitle, &P::m_jobTitle, StringKey {}},
        ArgMapField {K::JobDepartment, &P::m_jobDepartment, StringKey {}},
        ArgMapField {K::JobDescription, &P::m_jobDescription, StringKey {}},
        ArgMapField {K::PhoneNumbers, &P::m_phoneNumbers, StringListKey {}},
        ArgMapField {K::EmailAddresses, &P::m_emailAddresses, StringListKey {}},
        ArgMapField {K::SocialProfileUrls, &P::m_socialProfileUrls, StringListKey {}},
        ArgMapField {K::PostalAddresses, &P::m_postalAddresses, StringListKey {}},
        ArgMapField {K::PersonalGlobalPermissions, &P::m_personalGlobalPermissions,
                     NestedBlobKey<GlobalPermissions> {}},
        ArgMapField {K::IsUserForcedToChangeItsPassword, &P::m_isUserForcedToChangeItsPassword,
                     BoolKey {false}},
        ArgMapField {K::IsUserFromDirectoryServer, &P::m_isUserFromDirectoryServer,
                     BoolKey {false}},
    };
};

const QString &UserProperties::emailAddress() const
{
    // A reference is returned, so the empty case needs a text that outlives the call; a temporary
    // would dangle.
    static const QString noAddress;
    return m_emailAddresses.isEmpty() ? noAddress : m_emailAddresses.first();
}

void UserProperties::setEmailAddress(const QString &address)
{
    // Replaces the whole list: {"a@x", "b@x"} becomes {"c@x"} after setEmailAddress("c@x"), and an
    // empty address leaves one empty entry.
    m_emailAddresses = QStringList {address};
}

UserProperties UserProperties::fromByteArray(const QByteArray &bytes)
{
    return readArgMapFields<UserProperties>(bytes, BlobKeys::fields);
}

QByteArray UserProperties::toByteArray() const
{
    return writeArgMapFields(*this, BlobKeys::fields);
}

QString UserProperties::toString() const
{
    // Lists are flattened by stringListText; the order follows the member declarations.
    return ToStringBuilder(QStringLiteral("UserProperties"))
        .addString("m_title", m_title)
        .addString("m_firstName", m_firstName)
        .addString("m_middleName", m_middleName)
        .addString("m_lastName", m_lastName)
        .addString("m_nickname", m_nickname)
        .addString("m_dateOfBirth.toString()", m_dateOfBirth.toString())
        .addString("m_jobTitle", m_jobTitle)
        .addString("m_jobDepartment", m_jobDepartment)
        .addString("m_jobDescription", m_jobDescription)
        .addString("m_phoneNumbers", stringListText(m_phoneNumbers))
        .addString("m_emailAddresses", stringListText(m_emailAddresses))
        .addString("m_socialProfileUrls", stringListText(m_socialProfileUrls))
        .addString("m_postalAddresses", stringListText(m_postalAddresses))
        .addString("m_personalGlobalPermissions.toString()", m_personalGlobalPermissions.toString())
        .addBool("m_isUserForcedToChangeItsPassword", m_isUserForcedToChangeItsPassword)
        .addBool("m_isUserFromDirectoryServer", m_isUserFromDirectoryServer)
        .toString();
}

} // namespace persistent_data_entities
