#pragma once

#include "EncodedFrames.h"

#include <QByteArray>
#include <QList>

namespace client_server_protocol {
class NetworkMessage;
}

namespace tcp_connection {

class TcpConnection;

// Connections passed around by value; the list owns none of them. It may
// hold nulls and duplicates, which the operations below log and skip.
class TcpConnectionList : public QList<TcpConnection *>
{
public:
    using QList<TcpConnection *>::QList;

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

private:
    static void sendEncodedToEach(const TcpConnectionList &recipients,
                                  const client_server_protocol::NetworkMessage &networkMessage);
    static void handOverToWorkerThreads(const TcpConnectionList &recipients,
                                        const SharedEncodedFrames &frames);
};

} // namespace tcp_connection
