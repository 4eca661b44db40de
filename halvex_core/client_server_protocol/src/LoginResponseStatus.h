/*
 * A qint8 enumeration of login outcomes built on SmallEnumeration. It is declared outside the
 * client_server_protocol namespace, so its base and entry type are written with that namespace.
 * The injected name SmallEnumeration still serves the constructors and the friend declaration.
 */
#pragma once

#include "framework/SmallEnumeration.h"

// The outcome of a login; failures name what the client can tell its user.
class LoginResponseStatus
    : public client_server_protocol::SmallEnumeration<LoginResponseStatus, qint8>
{
public:
    // The numbers skip 7, which has no enumerator and no entry.
    enum Value : qint8 {
        Success = 0,
        NoSuchUserError = 1,
        InvalidPasswordError = 2,
        UnknownError = 3,
        AccountIsNotActiveError = 4,
        DirectoryServerInvalidCredentialsError = 5,
        DirectoryServerUnavailableError = 6,
        DirectoryServerMisconfigurationError = 8,
        DirectoryServerDuplicateUsersError = 9,
        DirectoryServerUserSearchError = 10,
        DirectoryServerUnsupportedUserNameError = 11,
    };

    // One entry per enumerator, eleven in all, each named as its enumerator.
    static constexpr client_server_protocol::EnumerationEntry entries[] = {
            {Success, "Success"},
            {NoSuchUserError, "NoSuchUserError"},
            {InvalidPasswordError, "InvalidPasswordError"},
            {UnknownError, "UnknownError"},
            {AccountIsNotActiveError, "AccountIsNotActiveError"},
            {DirectoryServerInvalidCredentialsError, "DirectoryServerInvalidCredentialsError"},
            {DirectoryServerUnavailableError, "DirectoryServerUnavailableError"},
            {DirectoryServerMisconfigurationError, "DirectoryServerMisconfigurationError"},
            {DirectoryServerDuplicateUsersError, "DirectoryServerDuplicateUsersError"},
            {DirectoryServerUserSearchError, "DirectoryServerUserSearchError"},
            {DirectoryServerUnsupportedUserNameError, "DirectoryServerUnsupportedUserNameError"},
    };
    // UnknownError is both this fallback and the default constructor's value.
    static constexpr Value fallback = UnknownError;
    // The text differs from InitConnectionStatus's, which reads "Unexpected statusValue:".
    static constexpr const char *unexpectedValueText = "Unexpected value:";

    constexpr LoginResponseStatus(Value value = UnknownError)
        : SmallEnumeration(value)
    {
    }

private:
    friend SmallEnumeration;
    // Only SmallEnumeration, as friend, can build a status from a raw qint8.
    constexpr explicit LoginResponseStatus(qint8 value)
        : SmallEnumeration(value)
    {
    }
};
