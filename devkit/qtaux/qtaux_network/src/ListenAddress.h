#pragma once

#include <QHostAddress>
#include <QString>

// The address that a listener binds for the host text of a HostPort. An IPv4
// or IPv6 address is taken as written, an IPv6 one bare or in brackets; any
// other text is a host name, looked up by the system's resolver, and its
// first address is taken ("localhost" gives a loopback address). Nothing
// falls back to the any-address: a listener binds it only when the host
// names it ("0.0.0.0", "::"), for an operator who asked for one interface
// must not serve every other.
class ListenAddress
{
public:
    // The address the host writes out; null for a name or anything else.
    static QHostAddress literal(const QString &host);
    // The literal address, else the first address of the name, which blocks
    // while the resolver works. Null, with the resolver's reason in *error,
    // when the host is neither an address nor a name that resolves.
    static QHostAddress resolve(const QString &host, QString *error);
};
