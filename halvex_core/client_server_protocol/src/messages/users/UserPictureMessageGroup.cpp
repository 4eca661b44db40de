/*
 * Explicitly instantiates addUserPictureMessages for MessageRegistry within this translation unit.
 */
#include "messages/users/UserPictureMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addUserPictureMessages(MessageRegistry &registry);

} // namespace client_server_protocol
