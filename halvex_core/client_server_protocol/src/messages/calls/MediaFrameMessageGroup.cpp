/*
 * Compiles the media frame registration template for MessageRegistry in this translation unit.
 */
#include "messages/calls/MediaFrameMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addMediaFrameMessages(MessageRegistry &registry);

} // namespace client_server_protocol
