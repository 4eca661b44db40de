/*
 * Holds the single MessageRegistry, filled with every message group.
 */
#include "MessageGroups.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

const MessageRegistry &MessageRegistry::instance()
{
    // Filled once, on the first call; C++ makes that initialization thread-safe.
    static const MessageRegistry registry = [] {
        MessageRegistry filled;
        addAllMessageGroups(filled);
        return filled;
    }();
    return registry;
}

} // namespace client_server_protocol
