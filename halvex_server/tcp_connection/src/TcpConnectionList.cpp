#include "TcpConnectionList.h"

#include "TcpConnection.h"

#include <QDebug>
#include <QSet>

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
    QSet<const TcpConnection *> seen;
    seen.reserve(size());
    for (TcpConnection *connection : *this) {
        if (!connection) {
            logNullConnection();
            continue;
        }
        if (seen.contains(connection)) {
            qCritical() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        seen.insert(connection);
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
    sendEncodedToEach(allByClientProtocolVersionRange(0, 0x7FFF), networkMessage);
}

void TcpConnectionList::sendToEach(const client_server_protocol::NetworkMessage &networkMessage) const
{
    TcpConnectionList recipients;
    QSet<const TcpConnection *> seen;
    seen.reserve(size());
    for (TcpConnection *connection : *this) {
        if (connection && !seen.contains(connection)) {
            seen.insert(connection);
            recipients.append(connection);
        }
    }
    sendEncodedToEach(recipients, networkMessage);
}

void TcpConnectionList::sendEncodedToEach(const TcpConnectionList &recipients,
                                          const client_server_protocol::NetworkMessage &networkMessage)
{
    if (recipients.isEmpty())
        return;
    const SharedEncodedFrames frames = EncodedFrames::of(networkMessage);
    for (TcpConnection *connection : recipients)
        connection->sendEncoded(frames);
}

} // namespace tcp_connection
