/*
 * Forwards the processor's calls to an implementation object that it builds and that holds the
 * server. Message processing and permission checks go to that object, while the two handler
 * factories are called with the server it returns. The implementation gets the same parent as the
 * processor, so both are destroyed with that parent rather than one with the other.
 */
#include "NetworkMessageProcessor.h"

#include "RequestHandlerFactories.h"
#include "impl/NetworkMessageProcessorImpl.h"

namespace network_message_processor {

NetworkMessageProcessor::NetworkMessageProcessor(halvex_server_core::HalvexServer *server,
                                                 QObject *parent)
    : QObject(parent)
    , m_impl(new network_message_processor_impl::NetworkMessageProcessorImpl(server, parent))
{
    // A function-local static, so RequestResult is registered with Qt's type system once per
    // process however many processors are built; this lets it travel through queued connections.
    static const int registered = qRegisterMetaType<RequestResult>();
    Q_UNUSED(registered);
}

permission_watchers::Permission NetworkMessageProcessor::checkPermission(
        const client_server_protocol::NetworkMessage &networkMessage, qint64 userId) const
{
    return m_impl->checkPermission(networkMessage, userId);
}

halvex_server_core::HalvexServer *NetworkMessageProcessor::server() const
{
    return m_impl->server();
}

RequestHandler *NetworkMessageProcessor::createBeforeLoginRequestHandler(
        const client_server_protocol::Request &request) const
{
    return network_message_processor::createBeforeLoginRequestHandler(request, server(), QByteArray());
}

RequestHandler *NetworkMessageProcessor::createAfterLoginRequestHandler(
        const client_server_protocol::Request &request, qint64 userId,
        const QByteArray &userSessionId) const
{
    return network_message_processor::createAfterLoginRequestHandler(request, userId, userSessionId,
                                                                     server(), QByteArray());
}

void NetworkMessageProcessor::onNetworkMessage(
        const client_server_protocol::NetworkMessage &networkMessage,
        tcp_connection::TcpConnection *connection)
{
    m_impl->processNetworkMessage(networkMessage, connection);
}

RequestResult NetworkMessageProcessor::handleStatelessRequest(const client_server_protocol::Request &,
                                                              qint64)
{
    return RequestResult{nullptr, QStringLiteral("Unsupported")};
}

} // namespace network_message_processor

#include "moc_NetworkMessageProcessor.cpp"
