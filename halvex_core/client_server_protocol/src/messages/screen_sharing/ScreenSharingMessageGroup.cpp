/*
 * Explicitly instantiates addScreenSharingMessages for MessageRegistry, emitting that instance in
 * this file.
 */
#include "messages/screen_sharing/ScreenSharingMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addScreenSharingMessages(MessageRegistry &registry);

} // namespace client_server_protocol
