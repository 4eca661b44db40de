/*
 * Compiles the call and nudge registration template for MessageRegistry in this translation unit.
 */
#include "messages/calls/CallAndNudgeMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addCallAndNudgeMessages(MessageRegistry &registry);

} // namespace client_server_protocol
