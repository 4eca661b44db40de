#pragma once

#include <QByteArray>

class QHostAddress;

namespace halvex_server_core {

// The part of a peer's address that stands for one peer, for the bounds
// kept per source: an IPv4 address, also one mapped into IPv6, or an IPv6
// /64, since hosts get a /64 of their own and pick addresses in it at will.
// Keys of the two families never equal each other; a null address has the
// empty key.
QByteArray peerSourceKey(const QHostAddress &address);

} // namespace halvex_server_core
