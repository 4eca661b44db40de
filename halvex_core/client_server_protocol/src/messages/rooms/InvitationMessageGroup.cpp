/*
 * Explicitly instantiates addInvitationMessages for MessageRegistry, emitting that instance in
 * this file.
 */
#include "messages/rooms/InvitationMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addInvitationMessages(MessageRegistry &registry);

} // namespace client_server_protocol
