/*
 * Instantiates addAttachmentTransferMessages for MessageRegistry once, in this translation unit.
 */
#include "messages/attachments/AttachmentTransferMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addAttachmentTransferMessages(MessageRegistry &registry);

} // namespace client_server_protocol
