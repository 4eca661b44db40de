/*
 * Explicitly instantiates addUserSessionDeviceMessages for MessageRegistry, so the template
 * compiles once, here.
 */
#include "messages/sessions/UserSessionDeviceMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addUserSessionDeviceMessages(MessageRegistry &registry);

} // namespace client_server_protocol
