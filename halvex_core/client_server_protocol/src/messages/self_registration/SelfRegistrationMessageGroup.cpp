/*
 * Compiles the self-registration group's registration once, for MessageRegistry, by explicit
 * instantiation of the header's template.
 */
#include "messages/self_registration/SelfRegistrationMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addSelfRegistrationMessages(MessageRegistry &registry);

} // namespace client_server_protocol
