#include "TcpConnectionList.h"

#include "TcpConnection.h"

#include <QDebug>

namespace tcp_connection {

namespace {

void logNullConnection()
{
    qCritical() << "The nullptr encountered while a Connection* expected.";
}

} // namespace

TcpConnectionList TcpConnectionList::allByClientProtocolVersionRange(short min, short max) const
{
    TcpConnectionList result;
    for (TcpConnection *connection : *this) {
        if (!connection) {
            logNullConnection();
            continue;
        }
        if (result.contains(connection)) {
            qCritical() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        const int version = connection->clientProtocolVersion();
        if (min <= version && version <= max)
            result.append(connection);
    }
    return result;
}

void TcpConnectionList::removeAllByUserSessionId(const QByteArray &userSessionId)
{
    removeIf([&userSessionId](TcpConnection *connection) {
        if (!connection) {
            logNullConnection();
            return true;
        }
        return connection->userSessionId() == userSessionId;
    });
}

void TcpConnectionList::sendToAll(const client_server_protocol::NetworkMessage &networkMessage) const
{
    const TcpConnectionList recipients = allByClientProtocolVersionRange(0, 0x7FFF);
    if (recipients.isEmpty())
        return;
    // Messages never change once built: every worker may encode the same copy.
    const SharedNetworkMessage copy(networkMessage.clone().release());
    for (TcpConnection *connection : recipients)
        connection->sendShared(copy);
}

} // namespace tcp_connection
