/*
 * Instantiates addTextMessageMessages for MessageRegistry, compiling the template here once.
 */
#include "messages/text_messages/TextMessageMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addTextMessageMessages(MessageRegistry &registry);

} // namespace client_server_protocol
