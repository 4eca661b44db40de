/*
 * Queues the requester's session to end after the answer, and answers with an empty error.
 */
#include "impl/handlers/LogoutRequestHandler.h"

#include "messages/sessions/LogoutResponse.h"


namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *LogoutRequestHandler::handle()
{
    endSessionAfterResponse(userSession());
    return new LogoutResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
