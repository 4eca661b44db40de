#pragma once

#include "RequestHandler.h"

#include "messages/self_registration/SendEmailAddressVerificationCodeError.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeRequest.h"

namespace network_message_processor_impl {

// Mails a fresh verification code for a wanted user name to an address,
// before login, when self-registration with verification is on and neither
// the name nor the address belongs to an account.
//
// Anyone may ask, so nothing goes out for a name that cannot be registered
// or an address that is not acceptable, and the code pool's bounds (the
// requester's network address among them) answer UnspecifiedError "Too many
// requests". A mail server that gives no outcome
// in time is answered TimedOut; the code made stays pending, so a mail that
// arrives late still works.
class SendEmailAddressVerificationCodeRequestHandler
    : public network_message_processor::TypedRequestHandler<
              client_server_protocol::SendEmailAddressVerificationCodeRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;
    // The mail leaves whatever becomes of the turn's writes.
    bool writesNothing() const override { return true; }

private:
    // The reason no mail can go, or NoError.
    client_server_protocol::SendEmailAddressVerificationCodeError refusal() const;
    void answer(client_server_protocol::SendEmailAddressVerificationCodeError error,
                const QString &errorString = QString());
};

} // namespace network_message_processor_impl
