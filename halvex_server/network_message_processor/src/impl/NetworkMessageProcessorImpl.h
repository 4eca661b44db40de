#pragma once

#include "permission_watchers/Permission.h"

#include <QObject>

namespace client_server_protocol {
class NetworkMessage;
}

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor {
class RequestHandler;
}

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

class NetworkMessageProcessorStats;

// The dispatch of one client message: before-login requests at once, every
// other message only for a connection bound to a live session and under
// the permission of its type; the answer goes back to the connection that
// sent it.
class NetworkMessageProcessorImpl : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessorImpl(halvex_server_core::HalvexServer *server, QObject *parent);

    halvex_server_core::HalvexServer *server() const { return m_server; }

    // Dispatches and counts the time the message took.
    void processNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                               tcp_connection::TcpConnection *connection);
    // Denials are logged with the operation, the user and the reason.
    permission_watchers::Permission
    checkPermission(const client_server_protocol::NetworkMessage &networkMessage, qint64 userId) const;

private:
    void dispatch(const client_server_protocol::NetworkMessage &networkMessage,
                  tcp_connection::TcpConnection *connection);
    // A step of a self-registration gives a stranger longer to log in.
    void allowTimeForSelfRegistration(const client_server_protocol::NetworkMessage &networkMessage,
                                      tcp_connection::TcpConnection *connection) const;
    void answerDenial(const client_server_protocol::NetworkMessage &networkMessage,
                      const permission_watchers::Permission &permission,
                      tcp_connection::TcpConnection *connection);
    static void start(network_message_processor::RequestHandler *handler,
                      tcp_connection::TcpConnection *connection);
    static void answerServerError(const QString &explanation,
                                  tcp_connection::TcpConnection *connection);

    halvex_server_core::HalvexServer *m_server;
    NetworkMessageProcessorStats *m_stats;
};

} // namespace network_message_processor_impl
