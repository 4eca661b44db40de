/*
 * Explicitly instantiates addPermissionMessages for the concrete MessageRegistry.
 */
#include "messages/permissions/PermissionMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addPermissionMessages(MessageRegistry &registry);

} // namespace client_server_protocol
