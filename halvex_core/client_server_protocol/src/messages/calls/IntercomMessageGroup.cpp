/*
 * Compiles the intercom registration template for MessageRegistry in this translation unit.
 */
#include "messages/calls/IntercomMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addIntercomMessages(MessageRegistry &registry);

} // namespace client_server_protocol
