/*
 * Lists the login outcomes that LoginResponse carries in m_status, each with a fixed qint8 number,
 * and builds the LoginResponseStatus enumeration from that list.
 */
#pragma once

#include "prime/Enumeration.h"

// Each X(name, number) entry ties a name to its number on the wire, so changing a number changes
// what the other side reads. The numbers jump from 6 to 8, which means 7 is not a listed value.
#define HALVEX_LOGIN_RESPONSE_STATUS_VALUES(X)                                                     \
    X(Success, 0)                                                                                  \
    X(NoSuchUserError, 1)                                                                          \
    X(InvalidPasswordError, 2)                                                                     \
    X(UnknownError, 3)                                                                             \
    X(AccountIsNotActiveError, 4)                                                                  \
    X(DirectoryServerInvalidCredentialsError, 5)                                                   \
    X(DirectoryServerUnavailableError, 6)                                                          \
    X(DirectoryServerMisconfigurationError, 8)                                                     \
    X(DirectoryServerDuplicateUsersError, 9)                                                       \
    X(DirectoryServerUserSearchError, 10)                                                          \
    X(DirectoryServerUnsupportedUserNameError, 11)

// The outcome of a login; each failure names what the client can tell its user.
class LoginResponseStatus : public Enumeration<LoginResponseStatus, qint8>
{
    // The list macro is handed over whole rather than expanded here. UnknownError is passed
    // alongside it, and LoginResponse also uses UnknownError as the null value of m_status.
    HALVEX_ENUMERATION(LoginResponseStatus, qint8, HALVEX_LOGIN_RESPONSE_STATUS_VALUES,
                       UnknownError, "Unexpected value:", UnknownNumberName::LoggedQuoted,
                       AllValues::NotListed)
};
