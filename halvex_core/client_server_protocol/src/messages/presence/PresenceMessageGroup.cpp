/*
 * Explicitly instantiates addPresenceMessages for the concrete MessageRegistry.
 */
#include "messages/presence/PresenceMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addPresenceMessages(MessageRegistry &registry);

} // namespace client_server_protocol
