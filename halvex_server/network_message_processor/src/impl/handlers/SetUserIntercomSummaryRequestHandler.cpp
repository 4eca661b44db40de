/*
 * Replaces the requester's session intercom rooms. The listen, talk, watch-video and stream-video
 * room ids from the request are passed through the permission filter before the session keeps
 * them. The answer never carries an error.
 */
#include "impl/handlers/SetUserIntercomSummaryRequestHandler.h"

#include "messages/calls/SetUserIntercomSummaryResponse.h"

#include "UserSession.h"

#include "permission_watchers/IntercomSummaryFilter.h"

#include "intercom/UserIntercomSummary.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::IntercomPeers;

Response *SetUserIntercomSummaryRequestHandler::handle()
{
    // Without a session, nothing is stored, yet the response still reports success.
    if (halvex_server_core::UserSession *session = userSession()) {
        const persistent_data_entities::UserIntercomSummary wished(
                session->userId(), IntercomPeers(request().listenInRoomIds()),
                IntercomPeers(request().talkToRoomIds()), IntercomPeers(request().watchVideoInRoomIds()),
                IntercomPeers(request().streamVideoToRoomIds()));
        // The wished summary is reduced by the engine's permissions, so the session keeps only the
        // filtered summary, never the raw request.
        session->setUserIntercomSummary(permission_watchers::filterIntercomRequestByPermissions(wished, engine()));
    }
    return new SetUserIntercomSummaryResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
