/*
 * Explicitly instantiates addRoomMessages for MessageRegistry, emitting that instance in this
 * file.
 */
#include "messages/rooms/RoomMessageGroup.h"

#include "framework/MessageRegistry.h"

namespace client_server_protocol {

template void addRoomMessages(MessageRegistry &registry);

} // namespace client_server_protocol
