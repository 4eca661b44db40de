/*
 * Explicitly instantiates addTextMessagePropertyMessages for MessageRegistry, compiling that
 * instantiation in this translation unit.
 */
#include "messages/text_messages/TextMessagePropertyMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addTextMessagePropertyMessages(MessageRegistry &registry);

} // namespace client_server_protocol
