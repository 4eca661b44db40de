/*
 * Scans this process's open descriptors under /proc/self/fd and sets TCP_NODELAY on each TCP
 * stream socket whose peer port, and peer address when one was given, match the service URL. Each
 * entry passes three checks in turn: its name parses as a number, getsockopt reports a stream
 * socket, and getpeername names a matching peer.
 */
#include "impl/PushConnectionLowDelay.h"

#include <QDir>
#include <QHostAddress>
#include <QUrl>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace push_notification_sender_impl {

namespace {

constexpr int HttpsPort = 443;

// False when getsockopt fails, as for a descriptor closed since the directory was listed.
bool isTcpSocket(int descriptor)
{
    int type = 0;
    socklen_t length = sizeof(type);
    return getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0
            && type == SOCK_STREAM;
}

bool isConnectedTo(int descriptor, const QHostAddress &address, int port)
{
    sockaddr_storage peer {};
    socklen_t length = sizeof(peer);
    if (getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return false;
    // A peer of neither family keeps port 0 and so fails the port check for any nonzero port.
    int peerPort = 0;
    if (peer.ss_family == AF_INET)
        peerPort = ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
    else if (peer.ss_family == AF_INET6)
        peerPort = ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
    if (peerPort != port)
        return false;
    const QHostAddress peerAddress(reinterpret_cast<const sockaddr *>(&peer));
    // A dual-stack socket names an IPv4 peer in its IPv6 form.
    return address.isNull() || address.isEqual(peerAddress, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

void turnOffNagleTowards(const QUrl &serviceUrl)
{
    // A host name is resolved by Qt alone, so any address on the port counts.
    const QHostAddress address(serviceUrl.host());
    const int port = serviceUrl.port(HttpsPort);
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::Files | QDir::System)) {
        bool isNumber = false;
        const int descriptor = name.toInt(&isNumber);
        if (!isNumber || !isTcpSocket(descriptor) || !isConnectedTo(descriptor, address, port))
            continue;
        const int on = 1;
        // The result is not checked: a socket that refuses the option just keeps the algorithm.
        setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
}

} // namespace push_notification_sender_impl
