/*
 * Handles a pre-login request to mail a verification code. process() answers at once for refusals
 * from the settings or existing accounts, an invalid name or address, or a pool that declines to
 * make a code. Otherwise it builds a mail carrying the new code, sends it through MailDelivery,
 * and answers from the delivery callback.
 */
#include "impl/handlers/SendEmailAddressVerificationCodeRequestHandler.h"

#include "impl/handlers/EmailAddressVerificationDataPool.h"
#include "impl/handlers/MailDelivery.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeResponse.h"

#include "input_validators/InputValidationResult.h"
#include "input_validators/UserNameInputValidator.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "users/User.h"

namespace network_message_processor_impl {

using Error = client_server_protocol::SendEmailAddressVerificationCodeError;

void SendEmailAddressVerificationCodeRequestHandler::process()
{
    // refusal() checks in a fixed order and the first failure wins. With registration on but
    // verification off, EmailAddressVerificationDisabled is answered even for a taken name.
    if (const Error error = refusal(); error != Error::NoError) {
        answer(error);
        return;
    }
    // A name no account can have needs no code.
    if (!UserNameInputValidator(nullptr).validate(request().userName()).isValid()) {
        answer(Error::UnspecifiedError, QStringLiteral("Invalid user name"));
        return;
    }
    if (!MailAddress::isAcceptableAddress(request().emailAddress())) {
        answer(Error::EmailSendingError, QStringLiteral("Invalid e-mail address"));
        return;
    }
    // The pool is given the peer's network address along with the name and e-mail address; a null
    // result means it declined to make a code.
    const EmailAddressVerificationData data = EmailAddressVerificationDataPool::instance(server())->create(
            request().userName(), request().emailAddress(), peerAddress());
    if (data.isNull) {
        answer(Error::UnspecifiedError, QStringLiteral("Too many requests"));
        return;
    }
    const persistent_data_entities::SmtpServerOptions options
            = engine()->serverPropertyEngine()->smtpServerOptions();
    // A blank configured sender name falls back to a fixed one.
    const QString senderName = options.senderDisplayName().isEmpty() ? QStringLiteral("Halvex Server")
                                                                    : options.senderDisplayName();
    const MailDelivery::Mail mail{senderName, MailAddress(data.emailAddress, data.userName),
                                  QStringLiteral("Email Address Verification Code"),
                                  QStringLiteral("Your verification code is: ") + data.verificationCode};
    // The response goes out from this callback, after process() has returned. Each delivery
    // outcome maps to one error, and Failed adds the SMTP error code to the text.
    MailDelivery::send(options, mail, this, [this](MailDelivery::Outcome outcome, const SmtpClientError &error) {
        switch (outcome) {
        case MailDelivery::Outcome::Sent:
            answer(Error::NoError);
            return;
        case MailDelivery::Outcome::Refused:
            answer(Error::EmailSendingError, QStringLiteral("SmtpClient::send failed"));
            return;
        case MailDelivery::Outcome::Failed:
            answer(Error::EmailSendingError,
                   QStringLiteral("SmtpClient::ErrorCode: ") + QString::number(error.value()));
            return;
        case MailDelivery::Outcome::GaveUp:
            answer(Error::TimedOut);
            return;
        }
    });
}

Error SendEmailAddressVerificationCodeRequestHandler::refusal() const
{
    engine::ServerPropertyEngine *properties = engine()->serverPropertyEngine();
    const persistent_data_entities::UserSelfRegistrationOptions registration
            = properties->userSelfRegistrationOptions();
    if (!registration.isUserSelfRegistrationEnabled())
        return Error::UserSelfRegistrationDisabled;
    if (!registration.isEmailVerificationRequired())
        return Error::EmailAddressVerificationDisabled;
    engine::UserEngine *users = engine()->userEngine();
    if (!users->findUserByUserName(request().userName()).isNull())
        return Error::UsernameIsAlreadyInUse;
    if (!users->findUserByEmailAddress(request().emailAddress()).isNull())
        return Error::EmailAddressIsAlreadyInUse;
    // Missing SMTP options are caught here, before any code is created or any mail is built.
    if (properties->smtpServerOptions().isNull())
        return Error::InvalidSmtpServerOptions;
    return Error::NoError;
}

// Every outcome, whether early or from the mail callback, passes through here to finalize the
// single response.
void SendEmailAddressVerificationCodeRequestHandler::answer(Error error, const QString &errorString)
{
    finalize(new client_server_protocol::SendEmailAddressVerificationCodeResponse(
            request().requestId(), error, errorString));
}

} // namespace network_message_processor_impl
