#include "impl/handlers/LogoutRequestHandler.h"

#include "messages/sessions/LogoutResponse.h"

#include "UserSession.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *LogoutRequestHandler::handle()
{
    if (halvex_server_core::UserSession *session = userSession())
        session->deleteLater();
    return new LogoutResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
