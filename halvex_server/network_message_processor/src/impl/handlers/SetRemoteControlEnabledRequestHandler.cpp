/*
 * Hands the room and the list of enabled user ids to the requesting session's remote-control
 * access keeper. A session that is already gone drops the request, and the answer is NoError
 * either way.
 */
#include "impl/handlers/SetRemoteControlEnabledRequestHandler.h"

#include "messages/screen_sharing/SetRemoteControlEnabledResponse.h"

#include "RemoteControlAccessKeeper.h"
#include "UserSession.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetRemoteControlEnabledRequestHandler::handle()
{
    if (halvex_server_core::UserSession *session = userSession())
        session->remoteControlAccessKeeper()->setRemoteControlEnabled(request().roomId(),
                                                                      request().enabledUserIds());
    return new SetRemoteControlEnabledResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
