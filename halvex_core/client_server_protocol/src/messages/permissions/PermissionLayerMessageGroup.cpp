/*
 * Explicitly instantiates addPermissionLayerMessages for the concrete MessageRegistry.
 */
#include "messages/permissions/PermissionLayerMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addPermissionLayerMessages(MessageRegistry &registry);

} // namespace client_server_protocol
