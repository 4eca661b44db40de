/*
 * Explicitly instantiates addUserMessages for MessageRegistry within this translation unit.
 */
#include "messages/users/UserMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addUserMessages(MessageRegistry &registry);

} // namespace client_server_protocol
