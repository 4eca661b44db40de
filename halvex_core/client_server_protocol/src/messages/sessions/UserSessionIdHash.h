#pragma once

#include <QByteArray>

namespace client_server_protocol {

// The first 16 bytes of the SHA-1 of the raw session id: how UDP datagrams
// and session listings name a session without revealing its id.
QByteArray userSessionIdHash(const QByteArray &userSessionId);

} // namespace client_server_protocol
