/*
 * Compiles the connection registration template for MessageRegistry in this translation unit.
 */
#include "messages/connection/ConnectionMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addConnectionMessages(MessageRegistry &registry);

} // namespace client_server_protocol
