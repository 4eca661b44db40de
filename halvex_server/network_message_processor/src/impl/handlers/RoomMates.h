#pragma once

#include <QList>

namespace engine {
class Engine;
}

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace network_message_processor_impl {

// The users who share a room with the user, ascending, he himself included;
// none for a user in no room.
QList<qint64> roomMateIds(engine::Engine *engine, qint64 userId);

// The sessions of those users, in their order.
QList<halvex_server_core::UserSession *> roomMateSessions(halvex_server_core::HalvexServer *server,
                                                          qint64 userId);

} // namespace network_message_processor_impl
