/*
 * Two ways a decoded host and port become a HostPort: kept as read, or the null value unless
 * isValid().
 */
#include "framework/HostPortEntries.h"

namespace client_server_protocol {

HostPort hostPortOf(const QString &host, quint16 port)
{
    return HostPort(host, port);
}

HostPort validHostPortOrNull(const QString &host, quint16 port)
{
    const HostPort hostPort(host, port);
    return hostPort.isValid() ? hostPort : HostPort();
}

} // namespace client_server_protocol
