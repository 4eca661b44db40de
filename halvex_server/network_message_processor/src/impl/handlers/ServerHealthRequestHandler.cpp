/*
 * Answers a health request with a snapshot taken at the moment it is handled: the probe's health,
 * the application version, the protocol version, the uptime, and the connection and session
 * counts.
 */
#include "impl/handlers/ServerHealthRequestHandler.h"

#include "HalvexServer.h"
#include "HalvexServerHealthProbe.h"
#include "UserSessionPool.h"

#include "TcpConnectionPool.h"
#include "messages/server_administration/ServerHealthResponse.h"

#include "prime/Clock.h"

#include <QCoreApplication>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// The only version that the handshake accepts.
constexpr qint16 protocolVersion = 21;

} // namespace

client_server_protocol::Response *ServerHealthRequestHandler::handle()
{
    const int userSessionCount = server()->userSessionPool()->userSessionCount();
    const int connectionCount = server()->tcpConnectionPool()->connectionCount();
    // Uptime is the clock's current UTC milliseconds minus the server's recorded start. A start at
    // 1000 read at 61000 gives 60000.
    const qint64 uptimeMillis = Clock::current().utcMillis() - server()->startUtcMillis();
    // The same constant fills both protocol version arguments.
    return new ServerHealthResponse(request().requestId(), server()->healthProbe()->health(),
                                    QCoreApplication::applicationVersion(), protocolVersion,
                                    protocolVersion, uptimeMillis, connectionCount,
                                    userSessionCount);
}

} // namespace network_message_processor_impl
