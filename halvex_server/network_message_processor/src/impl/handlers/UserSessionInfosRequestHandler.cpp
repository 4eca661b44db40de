/*
 * Lists the sessions that the user session pool holds for the requested user id, each converted to
 * a UserSessionInfo.
 */
#include "impl/handlers/UserSessionInfosRequestHandler.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "messages/sessions/UserSessionInfosResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using halvex_server_core::UserSession;

client_server_protocol::Response *UserSessionInfosRequestHandler::handle()
{
    persistent_data_entities::UserSessionInfoList infos;
    for (const UserSession *session :
         server()->userSessionPool()->userSessionsByUserId(request().userId()))
        infos.append(UserSession::toUserSessionInfo(session));
    // The requested id is echoed back, with a default-constructed ResponseError. A user without
    // open sessions yields an empty list.
    return new UserSessionInfosResponse(request().requestId(), ResponseError(), request().userId(),
                                        infos);
}

} // namespace network_message_processor_impl
