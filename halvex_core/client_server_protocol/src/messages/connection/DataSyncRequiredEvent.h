#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells a client to synchronise its copy of the data again. It has no
// members, so every body, the empty one included, reads as a valid event.
class DataSyncRequiredEvent
    : public NotificationMessage<DataSyncRequiredEvent, NetworkMessageType::DataSyncRequiredEvent>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
