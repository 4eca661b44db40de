/*
 * Explicitly instantiates addUserAndRoomMessages for MessageRegistry within this translation unit.
 */
#include "messages/users/UserAndRoomMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addUserAndRoomMessages(MessageRegistry &registry);

} // namespace client_server_protocol
