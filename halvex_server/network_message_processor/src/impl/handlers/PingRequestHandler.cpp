/*
 * Answers a ping by echoing the client's timestamp beside the server's UTC time. When the
 * connection belongs to a session, it also appends the client's previous round-trip time to that
 * session's ping history.
 */
#include "impl/handlers/PingRequestHandler.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "measurements/PingHistory.h"
#include "messages/connection/PingResponse.h"

#include "prime/Clock.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *PingRequestHandler::handle()
{
    auto *response = new PingResponse(request().requestId(), request().clientTimestampUtcInMillis(),
                                      Clock::current().utcMillis());
    const tcp_connection::TcpConnection *tcpConnection = connection();
    // With no connection, or no session id on it, the answer goes out unrecorded.
    if (!tcpConnection || tcpConnection->userSessionId().isEmpty())
        return response;
    const QByteArray &userSessionId = tcpConnection->userSessionId();
    halvex_server_core::UserSession *session = server()->userSessionPool()->userSessionById(userSessionId);
    // A session id that the pool no longer knows is logged, yet the ping is still answered.
    if (session)
        persistent_data_entities::appendPingTime(session->pingRoundTripTimes(),
                                                 request().previousRoundTripTimeInMillis());
    else
        qCritical() << "UserSession not found by userSessionId=" << userSessionId.toHex();
    return response;
}

} // namespace network_message_processor_impl
