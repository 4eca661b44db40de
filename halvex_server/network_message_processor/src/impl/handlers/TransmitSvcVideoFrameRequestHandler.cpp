/*
 * Relays one video frame from the requesting session to other sessions, and always answers with
 * the server's current time.
 */
#include "impl/handlers/TransmitSvcVideoFrameRequestHandler.h"

#include "messages/calls/SvcVideoFrameEvent.h"
#include "messages/calls/TransmitSvcVideoFrameResponse.h"

#include "HalvexServer.h"
#include "SvcVideoQualityManager.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"

#include "intercom/UserIntercomSummary.h"
#include "misc/IdListFunctions.h"
#include "prime/Clock.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using halvex_server_core::UserSession;

Response *TransmitSvcVideoFrameRequestHandler::handle()
{
    // Without a sender session nothing is relayed, but the response is still returned.
    if (const UserSession *sender = userSession()) {
        const QList<qint64> &rooms = sender->userIntercomSummary().peersToStreamCameraTo().roomIds();
        const bool isEchoed = sender->userSessionSettings().isVideoEchoEnabled();
        for (UserSession *receiver : server()->userSessionPool()->userSessionsByRoomIds(rooms)) {
            // The sender's own session gets the frame only with echo on, and any receiver must
            // take camera frames from at least one room the sender streams to.
            if ((receiver == sender && !isEchoed)
                || !containsAny(receiver->userIntercomSummary().peersToReceiveCameraFrom().roomIds(), rooms))
                continue;
            const auto event = receiver->svcVideoQualityManager()->createFrameEventFor(
                    sender, request().svcVideoFrame());
            // A null event means the receiver's quality manager sends this frame no further for
            // that receiver.
            if (!event)
                continue;
            // Each of the receiver's connections gets its own send.
            for (tcp_connection::TcpConnection *connection :
                 server()->tcpConnectionPool()->connectionsByUserSessionId(receiver->userSessionId()))
                connection->sendToClient(*event);
        }
    }
    return new TransmitSvcVideoFrameResponse(request().requestId(), Clock::current().utcMillis());
}

} // namespace network_message_processor_impl
