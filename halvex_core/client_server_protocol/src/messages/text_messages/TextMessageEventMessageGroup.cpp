/*
 * Instantiates addTextMessageEventMessages for MessageRegistry, compiling the template here once.
 */
#include "messages/text_messages/TextMessageEventMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addTextMessageEventMessages(MessageRegistry &registry);

} // namespace client_server_protocol
