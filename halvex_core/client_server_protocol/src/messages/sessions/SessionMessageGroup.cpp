/*
 * Explicitly instantiates addSessionMessages for MessageRegistry, so its body compiles here.
 */
#include "messages/sessions/SessionMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addSessionMessages(MessageRegistry &registry);

} // namespace client_server_protocol
