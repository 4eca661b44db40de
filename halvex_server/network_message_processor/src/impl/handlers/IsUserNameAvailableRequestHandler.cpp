/*
 * Answers whether a name is free by requiring both that it passes the user-name validator and that
 * the engine finds no user under exactly that name.
 */
#include "impl/handlers/IsUserNameAvailableRequestHandler.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "messages/users/IsUserNameAvailableResponse.h"

#include "input_validators/InputValidationResult.h"
#include "input_validators/UserNameInputValidator.h"
#include "users/User.h"

namespace network_message_processor_impl {

client_server_protocol::Response *IsUserNameAvailableRequestHandler::handle()
{
    const QString &userName = request().userName();
    // The validator runs first, so an invalid name never reaches the user lookup.
    const bool isAvailable = UserNameInputValidator(nullptr).validate(userName).isValid()
            && engine()->userEngine()->findUserByUserName(userName).isNull();
    return new client_server_protocol::IsUserNameAvailableResponse(request().requestId(), isAvailable);
}

} // namespace network_message_processor_impl
