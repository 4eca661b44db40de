/*
 * Reduces a peer address to a key per source: an IPv4 address, mapped or not, as its decimal
 * number; IPv6 as the hex of its first 8 bytes; anything else empty.
 */
#include "PeerSource.h"

#include <QHostAddress>

namespace halvex_server_core {

QByteArray peerSourceKey(const QHostAddress &address)
{
    bool isIpV4 = false;
    const quint32 ipV4 = address.toIPv4Address(&isIpV4);
    if (isIpV4)
        return QByteArray::number(ipV4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return {};
    const Q_IPV6ADDR ipV6 = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char *>(ipV6.c), 8).toHex();
}

} // namespace halvex_server_core
