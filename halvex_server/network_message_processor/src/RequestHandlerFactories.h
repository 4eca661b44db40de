#pragma once

#include <QByteArray>

namespace client_server_protocol {
class Request;
}

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor {

class RequestHandler;

// The handler of a request served without a session, with the context
// user id -1; null for every other type.
RequestHandler *createBeforeLoginRequestHandler(const client_server_protocol::Request &request,
                                                halvex_server_core::HalvexServer *server,
                                                const QByteArray &connectionId);

// The handler of a request served for a logged-in user; null for a type
// without one. The permission is the caller's to check first.
RequestHandler *createAfterLoginRequestHandler(const client_server_protocol::Request &request,
                                               qint64 userId, const QByteArray &userSessionId,
                                               halvex_server_core::HalvexServer *server,
                                               const QByteArray &connectionId);

} // namespace network_message_processor
