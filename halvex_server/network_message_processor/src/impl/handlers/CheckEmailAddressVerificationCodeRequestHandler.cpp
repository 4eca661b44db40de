/*
 * Asks the server's email verification data pool whether the code fits the user name and address,
 * and answers with that single result.
 */
#include "impl/handlers/CheckEmailAddressVerificationCodeRequestHandler.h"

#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "messages/self_registration/CheckEmailAddressVerificationCodeResponse.h"

namespace network_message_processor_impl {

client_server_protocol::Response *CheckEmailAddressVerificationCodeRequestHandler::handle()
{
    const bool isValid = EmailAddressVerificationDataPool::instance(server())->tryCode(
            request().userName(), request().emailAddress(), request().verificationCode());
    // A wrong code is not an error: the answer carries no ResponseError, only isValid set to
    // false.
    return new client_server_protocol::CheckEmailAddressVerificationCodeResponse(request().requestId(),
                                                                                isValid);
}

} // namespace network_message_processor_impl
