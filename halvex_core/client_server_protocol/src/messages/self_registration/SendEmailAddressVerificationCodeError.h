/*
 * Defines the fixed set of results for mailing a verification code, as a one-byte enumeration
 * carried on the wire. The values live in an X-macro, so the enumeration macro expands names and
 * numbers from one list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace client_server_protocol {

// Each X(name, number) pairs a name with the number that travels, and NoError is 0. Changing an
// existing number would make a peer built from the old list read a different name.
#define HALVEX_SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES(X)                                \
    X(NoError, 0)                                                                                  \
    X(UserSelfRegistrationDisabled, 1)                                                             \
    X(EmailAddressVerificationDisabled, 2)                                                         \
    X(UsernameIsAlreadyInUse, 3)                                                                   \
    X(EmailAddressIsAlreadyInUse, 4)                                                               \
    X(InvalidSmtpServerOptions, 5)                                                                 \
    X(EmailSendingError, 6)                                                                        \
    X(TimedOut, 7)                                                                                 \
    X(UnspecifiedError, 8)

// The outcome of mailing a verification code. The server never sends
// UnspecifiedError; numbers a newer peer may add read as it.
class SendEmailAddressVerificationCodeError
    : public Enumeration<SendEmailAddressVerificationCodeError, qint8>
{
    // After the value list come the fallback value for unknown numbers, the log prefix and how
    // such a number is named; qint8 caps the numbers at 127.
    HALVEX_ENUMERATION(SendEmailAddressVerificationCodeError, qint8,
                       HALVEX_SEND_EMAIL_ADDRESS_VERIFICATION_CODE_ERROR_VALUES, UnspecifiedError,
                       "Unhandled case:", UnknownNumberName::LoggedPlain, AllValues::Listed)
};

} // namespace client_server_protocol
