#pragma once

#include "framework/NetworkMessage.h"

#include <QMetaType>
#include <QSharedPointer>

namespace tcp_connection {

// How a message crosses between the main thread and a socket worker thread:
// shared and immutable, so that a queued signal which never arrives (its
// receiver died first) still frees the message, and one copy can go to many
// connections.
using SharedNetworkMessage = QSharedPointer<const client_server_protocol::NetworkMessage>;

} // namespace tcp_connection

Q_DECLARE_METATYPE(tcp_connection::SharedNetworkMessage)
