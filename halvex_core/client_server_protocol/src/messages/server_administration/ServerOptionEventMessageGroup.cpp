/*
 * Explicitly instantiates addServerOptionEventMessages for MessageRegistry, so its body compiles
 * once, in this file.
 */
#include "messages/server_administration/ServerOptionEventMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addServerOptionEventMessages(MessageRegistry &registry);

} // namespace client_server_protocol
