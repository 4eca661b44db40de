#pragma once

#include "framework/NetworkMessageType.h"

#include <QList>

namespace client_server_protocol {
class NetworkMessage;
}

namespace engine {
class Engine;
}

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace network_message_processor {
class RequestHandler;
}

namespace tcp_connection {
class TcpConnection;
}

namespace permission_watchers {
class Permission;
}

namespace network_message_processor_impl {

// Whether a message is served without a session (and never permission-
// checked) or only for a logged-in user whose permission allows it.
enum class RequestStage { BeforeLogin, AfterLogin };

// A new handler holding a copy of the message, which is of the row's type.
using HandlerMaker = network_message_processor::RequestHandler *(*)(
        const client_server_protocol::NetworkMessage &message);
// May the requester send this message, which is of the row's type, now?
using PermissionRule = permission_watchers::Permission (*)(
        const client_server_protocol::NetworkMessage &message, qint64 requesterUserId,
        engine::Engine *engine);
// What happens to a message that is no request, which is of the row's type:
// passed on to other users or applied to the sender's session; the sender
// hears back only when the message misuses its name.
using MessageRelay = void (*)(const client_server_protocol::NetworkMessage &message,
                              halvex_server_core::HalvexServer *server,
                              halvex_server_core::UserSession *session,
                              tcp_connection::TcpConnection *connection);

// What the server does with one client message type: the one table that the
// two handler factories and the permission checker read. A type has at most
// one row; a type without a row is neither served nor allowed.
struct RequestRow
{
    client_server_protocol::NetworkMessageType::Value type;
    RequestStage stage;
    // Null while no handler serves the type: it is answered "Unhandled case".
    HandlerMaker makeHandler;
    // Null for the before-login stage.
    PermissionRule rule;
    // Non-null only for the broadcasts and commands that the server takes.
    MessageRelay relay;
    // A step of a self-registration, which may leave a person reading an
    // e-mail before the login: the connection gets longer to log in.
    bool isSelfRegistrationStep;
};

// Null for a type without a row.
const RequestRow *requestRowOf(client_server_protocol::NetworkMessageType type);

// The rows, one list per domain of the protocol, each defined in its own
// file under rows/ so that no unit includes every message class.
QList<RequestRow> connectionAndSessionRows();
QList<RequestRow> textMessageRows();
QList<RequestRow> roomRows();
QList<RequestRow> userRows();
QList<RequestRow> attachmentRows();
QList<RequestRow> administrationRows();
QList<RequestRow> mediaAndPresenceRows();

} // namespace network_message_processor_impl
