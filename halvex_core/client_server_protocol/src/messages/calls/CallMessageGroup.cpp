/*
 * Compiles the call signalling registration template for MessageRegistry in this translation unit.
 */
#include "messages/calls/CallMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addCallMessages(MessageRegistry &registry);

} // namespace client_server_protocol
