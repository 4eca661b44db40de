#pragma once

#include "permission_watchers/Permission.h"

namespace client_server_protocol {
class NetworkMessage;
}

namespace engine {
class Engine;
}

namespace network_message_processor_impl {

// May this logged-in user send this message now? The rule of the message's
// type comes from the request table; a type without a rule (a response, an
// event, a before-login request, an unknown type) is denied with its text
// form, after a warning.
class PermissionChecker
{
public:
    PermissionChecker(qint64 requesterUserId, engine::Engine *engine);

    permission_watchers::Permission
    checkPermission(const client_server_protocol::NetworkMessage &networkMessage) const;

private:
    qint64 m_requesterUserId;
    engine::Engine *m_engine;
};

} // namespace network_message_processor_impl
