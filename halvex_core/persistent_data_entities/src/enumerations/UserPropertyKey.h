/*
 * Declares the user detail keys as a qint16 enumeration built from a name and number list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The personal details of a user; 1 to 16 are the keys of the user properties blob.
#define HALVEX_USER_PROPERTY_KEY_VALUES(X)                                                         \
    X(Undefined, 0)                                                                                \
    X(Title, 1)                                                                                    \
    X(FirstName, 2)                                                                                \
    X(MiddleName, 3)                                                                               \
    X(LastName, 4)                                                                                 \
    X(Nickname, 5)                                                                                 \
    X(DateOfBirth, 6)                                                                              \
    X(JobTitle, 7)                                                                                 \
    X(JobDepartment, 8)                                                                            \
    X(JobDescription, 9)                                                                           \
    X(PhoneNumbers, 10)                                                                            \
    X(EmailAddresses, 11)                                                                          \
    X(SocialProfileUrls, 12)                                                                       \
    X(PostalAddresses, 13)                                                                         \
    X(PersonalGlobalPermissions, 14)                                                               \
    X(IsUserForcedToChangeItsPassword, 15)                                                         \
    X(IsUserFromDirectoryServer, 16)                                                               \
    X(UserAvatar, 17)

// Numbers run 0 to 17 without gaps; Undefined at 0 and UserAvatar at 17 lie outside the blob's key
// range of 1 to 16, so only PersonalGlobalPermissions, IsUserForcedToChangeItsPassword and
// IsUserFromDirectoryServer close that range.
class UserPropertyKey : public Enumeration<UserPropertyKey, qint16>
{
    // Undefined, at 0, is the value handed to the macro after the list; keys are stored as qint16,
    // so they may go up to 32767 even though the listed ones fit in a byte, and a new key would
    // take 18, outside the 1 to 16 blob range.
    HALVEX_ENUMERATION(UserPropertyKey, qint16, HALVEX_USER_PROPERTY_KEY_VALUES, Undefined,
                       "Unexpected intValue:", UnknownNumberName::LoggedQuoted, AllValues::Listed)
};

} // namespace persistent_data_entities
