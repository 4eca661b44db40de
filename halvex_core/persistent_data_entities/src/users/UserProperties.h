/*
 * Holds one account's profile fields, its personal global permissions and two flags as plain
 * values, each with a getter and a setter. emailAddress and setEmailAddress treat the address list
 * as a single address. operator== compares the members, while fromByteArray, toByteArray and
 * toString are built in the source file around one field table.
 */
#pragma once

#include "permissions/GlobalPermissions.h"

#include <QDate>
#include <QStringList>

namespace persistent_data_entities {

// The personal details of an account, its own layer of global permissions and
// two flags; stored as an ArgMap blob keyed by the numbers of UserPropertyKey.
class UserProperties
{
public:
    // A default object has empty texts and lists, a null date, default permissions and both flags
    // false.
    UserProperties() = default;

    // Getters return references to the members themselves, so they see later changes and must not
    // outlive the object.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &firstName() const { return m_firstName; }
    void setFirstName(const QString &firstName) { m_firstName = firstName; }
    const QString &middleName() const { return m_middleName; }
    void setMiddleName(const QString &middleName) { m_middleName = middleName; }
    const QString &lastName() const { return m_lastName; }
    void setLastName(const QString &lastName) { m_lastName = lastName; }
    const QString &nickname() const { return m_nickname; }
    void setNickname(const QString &nickname) { m_nickname = nickname; }
    const QDate &dateOfBirth() const { return m_dateOfBirth; }
    void setDateOfBirth(const QDate &dateOfBirth) { m_dateOfBirth = dateOfBirth; }
    const QString &jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString &jobTitle) { m_jobTitle = jobTitle; }
    const QString &jobDepartment() const { return m_jobDepartment; }
    void setJobDepartment(const QString &jobDepartment) { m_jobDepartment = jobDepartment; }
    const QString &jobDescription() const { return m_jobDescription; }
    void setJobDescription(const QString &jobDescription) { m_jobDescription = jobDescription; }
    const QStringList &phoneNumbers() const { return m_phoneNumbers; }
    void setPhoneNumbers(const QStringList &phoneNumbers) { m_phoneNumbers = phoneNumbers; }
    // Holds every address; emailAddress reads only its first entry.
    const QStringList &emailAddresses() const { return m_emailAddresses; }
    void setEmailAddresses(const QStringList &emailAddresses) { m_emailAddresses = emailAddresses; }
    const QStringList &socialProfileUrls() const { return m_socialProfileUrls; }
    void setSocialProfileUrls(const QStringList &urls) { m_socialProfileUrls = urls; }
    const QStringList &postalAddresses() const { return m_postalAddresses; }
    void setPostalAddresses(const QStringList &addresses) { m_postalAddresses = addresses; }
    const GlobalPermissions &personalGlobalPermissions() const
    {
        return m_personalGlobalPermissions;
    }
    void setPersonalGlobalPermissions(const GlobalPermissions &permissions)
    {
        m_personalGlobalPermissions = permissions;
    }
    bool isUserForcedToChangeItsPassword() const { return m_isUserForcedToChangeItsPassword; }
    void setUserForcedToChangeItsPassword(bool forced)
    {
        m_isUserForcedToChangeItsPassword = forced;
    }
    bool isUserFromDirectoryServer() const { return m_isUserFromDirectoryServer; }
    void setUserFromDirectoryServer(bool fromDirectory)
    {
        m_isUserFromDirectoryServer = fromDirectory;
    }

    // The first e-mail address, or an empty text.
    const QString &emailAddress() const;
    // Makes the address the one and only entry, an empty address included.
    void setEmailAddress(const QString &address);

    // Compares all sixteen members in declaration order, the permissions through
    // GlobalPermissions' own equality.
    bool operator==(const UserProperties &) const = default;

    // Bytes that are no ArgMap give the defaults without a log line.
    static UserProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    QString toString() const;

private:
    // Declared here and defined in the source file; as a nested type it may name the private
    // members below.
    struct BlobKeys;

    QString m_title;
    QString m_firstName;
    QString m_middleName;
    QString m_lastName;
    QString m_nickname;
    // Null until set; a null date prints as an empty text in toString.
    QDate m_dateOfBirth;
    QString m_jobTitle;
    QString m_jobDepartment;
    QString m_jobDescription;
    QStringList m_phoneNumbers;
    // An empty list and a list of one empty text both give an empty emailAddress, yet operator==
    // tells them apart.
    QStringList m_emailAddresses;
    QStringList m_socialProfileUrls;
    QStringList m_postalAddresses;
    // Kept whole by clearPersonalDetails, which copies it into the cleared properties.
    GlobalPermissions m_personalGlobalPermissions;
    // Both flags survive clearPersonalDetails; the other profile fields do not.
    bool m_isUserForcedToChangeItsPassword = false;
    bool m_isUserFromDirectoryServer = false;
};

} // namespace persistent_data_entities
