#pragma once

#include <QObject>

class GreenTimer;

namespace tcp_connection {
class TcpConnectionPool;
}

namespace halvex_server_core {

// Quits the application after the given time without a connection of the
// binary protocol (cloud mode). The first connection stops the count; the
// departure of the last one starts a full new count.
class HalvexServerIdleDetector : public QObject
{
    Q_OBJECT

public:
    // The timeout is computed in 64 bits; a timeout that is not positive
    // quits at the first tick without connections.
    HalvexServerIdleDetector(int idleTimeoutInSec, tcp_connection::TcpConnectionPool *pool,
                             QObject *parent);

private slots:
    void checkConnections();
    void onIdleTimeout();

private:
    tcp_connection::TcpConnectionPool *m_tcpConnectionPool;
    GreenTimer *m_idleTimer;
};

} // namespace halvex_server_core
