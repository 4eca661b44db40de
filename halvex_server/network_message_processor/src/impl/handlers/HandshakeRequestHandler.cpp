/*
 * Answers a handshake by first storing the client's protocol version on its connection, whatever
 * that version is, and then comparing it with the one version the server speaks. A mismatch
 * becomes the response's error, but the server's id and every message type are sent either way.
 */
#include "impl/handlers/HandshakeRequestHandler.h"

#include "messages/connection/HandshakeResponse.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *HandshakeRequestHandler::handle()
{
    const int clientVersion = request().clientProtocolVersion();
    if (tcp_connection::TcpConnection *connection = this->connection())
        connection->setClientProtocolVersion(clientVersion);
    ResponseError error;
    // Only an exact match passes, so both ends of the range in the text are the same number: a
    // client sending 20 is told "from 21 to 21".
    if (clientVersion != protocolVersion) {
        error = ResponseError(QStringLiteral("Unsupported protocol version provided by client: %1; "
                                             "while server expects protocol version from %2 to %3")
                                      .arg(clientVersion)
                                      .arg(protocolVersion)
                                      .arg(protocolVersion));
    }
    return new HandshakeResponse(request().requestId(), error, qint16(protocolVersion),
                                 qint16(protocolVersion), HostPort(),
                                 engine()->serverPropertyEngine()->serverId(),
                                 NetworkMessageType::allValues());
}

} // namespace network_message_processor_impl
