/*
 * Instantiates addAttachmentMessages for MessageRegistry once, in this translation unit.
 */
#include "messages/attachments/AttachmentMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addAttachmentMessages(MessageRegistry &registry);

} // namespace client_server_protocol
