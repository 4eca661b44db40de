/*
 * Defines the one-byte result of a self-registration, listed once in an X-macro that the
 * enumeration macro expands.
 */
#pragma once

#include "prime/Enumeration.h"

namespace client_server_protocol {

// Wire numbers run from 0 to 6. NoError at 0 is the value UserSelfRegistrationResponse names as
// its field's null value.
#define HALVEX_USER_SELF_REGISTRATION_ERROR_VALUES(X)                                              \
    X(NoError, 0)                                                                                  \
    X(UserSelfRegistrationDisabled, 1)                                                             \
    X(InvalidUserName, 2)                                                                          \
    X(InvalidPassword, 3)                                                                          \
    X(EmailAddressVerificationFailed, 4)                                                           \
    X(CannotCreateUserInDatabase, 5)                                                               \
    X(UnspecifiedError, 6)

// The outcome of a self-registration. The server never sends
// UnspecifiedError; numbers a newer peer may add read as it.
class UserSelfRegistrationError : public Enumeration<UserSelfRegistrationError, qint8>
{
    // Takes the same trailing arguments as SendEmailAddressVerificationCodeError: the fallback,
    // the log prefix, how an unknown number is named, and the listed set of values.
    HALVEX_ENUMERATION(UserSelfRegistrationError, qint8, HALVEX_USER_SELF_REGISTRATION_ERROR_VALUES,
                       UnspecifiedError, "Unhandled case:", UnknownNumberName::LoggedPlain,
                       AllValues::Listed)
};

} // namespace client_server_protocol
