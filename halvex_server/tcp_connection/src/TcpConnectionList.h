#pragma once

#include "EncodedFrames.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

namespace client_server_protocol {
class NetworkMessage;
}

namespace tcp_connection_impl {
class TcpSocketWorker;
}

namespace tcp_connection {

class OutgoingMessageGate;
class TcpConnection;

// Connections passed around by value; the list owns none of them. It may
// hold nulls and duplicates, which the operations below log and skip.
class TcpConnectionList : public QList<TcpConnection *>
{
public:
    using QList<TcpConnection *>::QList;

    class Grouped;

    // The distinct connections whose client protocol version lies in
    // [min, max], in list order.
    TcpConnectionList allByClientProtocolVersionRange(short min, short max) const;
    // Removes in place every connection bound to the session, and nulls.
    void removeAllByUserSessionId(const QByteArray &userSessionId);
    // The message to each distinct connection that completed its handshake,
    // in list order, encoded once for all of them.
    void sendToAll(const client_server_protocol::NetworkMessage &networkMessage) const;
    // The same to each distinct connection, handshaken or not.
    void sendToEach(const client_server_protocol::NetworkMessage &networkMessage) const;
};

// The distinct connections of a list, grouped once by gate and by
// socket worker thread, for whoever sends many messages to the same
// recipients: each message then costs an encoding and a hand-over per
// gate and thread, whatever the number of connections. It holds the
// connections by plain pointer: its keeper drops it before any of them
// is deleted.
class TcpConnectionList::Grouped
{
public:
    Grouped() = default;
    // Nulls and duplicates are skipped silently.
    explicit Grouped(const TcpConnectionList &connections);

    const TcpConnectionList &connections() const { return m_connections; }
    // The message to each connection, handshaken or not, encoded once.
    void sendToEach(const client_server_protocol::NetworkMessage &networkMessage) const;

private:
    using WorkersOfThread = QList<QPointer<tcp_connection_impl::TcpSocketWorker>>;
    struct GateShare
    {
        QPointer<OutgoingMessageGate> gate;
        TcpConnectionList connections;
        QList<WorkersOfThread> workersByThread;
    };

    static void handOverToWorkerThreads(const QList<WorkersOfThread> &workersByThread,
                                        const SharedEncodedFrames &frames);

    TcpConnectionList m_connections;
    QList<GateShare> m_gateShares;
};

} // namespace tcp_connection
