/*
 * Instantiates addAttachmentRecordMessages for MessageRegistry once, in this translation unit.
 */
#include "messages/attachments/AttachmentRecordMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addAttachmentRecordMessages(MessageRegistry &registry);

} // namespace client_server_protocol
