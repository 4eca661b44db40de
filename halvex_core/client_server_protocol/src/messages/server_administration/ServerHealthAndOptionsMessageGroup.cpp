/*
 * Compiles the health and options group's registration once, for MessageRegistry, by explicit
 * instantiation of the header's template.
 */
#include "messages/server_administration/ServerHealthAndOptionsMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addServerHealthAndOptionsMessages(MessageRegistry &registry);

} // namespace client_server_protocol
