#pragma once

#include "RequestResult.h"

#include "permission_watchers/Permission.h"

#include <QByteArray>
#include <QObject>

namespace client_server_protocol {
class NetworkMessage;
class Request;
} // namespace client_server_protocol

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor_impl {
class NetworkMessageProcessorImpl;
}

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor {

class RequestHandler;

// The one entry of request processing: every decoded client message is
// dispatched from here, on the main thread, to its handler, after the
// session lookup and the permission check that its type needs; whatever no
// handler takes is answered with a ServerErrorEvent. The Web API uses the
// same permission check and handler factories.
//
// The implementation is a sibling under the same parent, not a child.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    // The server must outlive the processor and have an engine.
    NetworkMessageProcessor(halvex_server_core::HalvexServer *server, QObject *parent);

    // Denials are logged.
    permission_watchers::Permission checkPermission(
            const client_server_protocol::NetworkMessage &networkMessage, qint64 userId) const;
    halvex_server_core::HalvexServer *server() const;
    // For a caller without a connection: it connects responseCreated and
    // calls process() itself. Null when the type is not served so.
    RequestHandler *createBeforeLoginRequestHandler(const client_server_protocol::Request &request) const;
    RequestHandler *createAfterLoginRequestHandler(const client_server_protocol::Request &request,
                                                   qint64 userId,
                                                   const QByteArray &userSessionId) const;

public slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                          tcp_connection::TcpConnection *connection);
    // Not offered: always a null response with "Unsupported".
    network_message_processor::RequestResult
    handleStatelessRequest(const client_server_protocol::Request &request, qint64 userId);

private:
    network_message_processor_impl::NetworkMessageProcessorImpl *m_impl;
};

} // namespace network_message_processor
