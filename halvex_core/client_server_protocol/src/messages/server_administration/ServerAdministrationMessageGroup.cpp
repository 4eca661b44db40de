/*
 * Compiles the administration group's registration once, for MessageRegistry, by explicit
 * instantiation of the header's template.
 */
#include "messages/server_administration/ServerAdministrationMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addServerAdministrationMessages(MessageRegistry &registry);

} // namespace client_server_protocol
