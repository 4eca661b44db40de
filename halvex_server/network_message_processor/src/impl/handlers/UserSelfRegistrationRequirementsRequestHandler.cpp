/*
 * Reports the two self-registration switches from the server property engine: whether registration
 * is enabled and whether email verification is required. Nothing about the client is checked.
 */
#include "impl/handlers/UserSelfRegistrationRequirementsRequestHandler.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "messages/self_registration/UserSelfRegistrationRequirementsResponse.h"

#include "server_properties/UserSelfRegistrationOptions.h"

namespace network_message_processor_impl {

client_server_protocol::Response *UserSelfRegistrationRequirementsRequestHandler::handle()
{
    const persistent_data_entities::UserSelfRegistrationOptions options
            = engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    // Both flags come from one read of the options, so they describe the same state.
    return new client_server_protocol::UserSelfRegistrationRequirementsResponse(
            request().requestId(), options.isUserSelfRegistrationEnabled(),
            options.isEmailVerificationRequired());
}

} // namespace network_message_processor_impl
