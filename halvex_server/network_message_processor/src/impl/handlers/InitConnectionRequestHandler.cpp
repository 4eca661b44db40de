/*
 * Binds the connection to an existing session when the client presents a session id the pool still
 * holds. Otherwise the connection is left as it was and the client is told the session was not
 * found.
 */
#include "impl/handlers/InitConnectionRequestHandler.h"

#include "HalvexServer.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "messages/connection/InitConnectionResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *InitConnectionRequestHandler::handle()
{
    const QByteArray &userSessionId = request().userSessionId();
    // An empty id is treated as not found without asking the pool.
    const bool isFound = !userSessionId.isEmpty()
            && server()->userSessionPool()->userSessionById(userSessionId);
    if (isFound) {
        if (tcp_connection::TcpConnection *tcpConnection = connection())
            tcpConnection->setUserSessionId(userSessionId);
    }
    return new InitConnectionResponse(request().requestId(),
                                      isFound ? InitConnectionStatus::Ok
                                              : InitConnectionStatus::UserSessionNotFound);
}

} // namespace network_message_processor_impl
