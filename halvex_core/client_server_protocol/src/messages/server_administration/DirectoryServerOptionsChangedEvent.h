#pragma once

#include "framework/Message.h"
#include "server_properties/DirectoryServerOptions.h"

namespace client_server_protocol {

// Tells administrators that the directory server options changed; the server blanks the
// administrator password before sending. Bytes that do not decode give a
// null record in a valid event.
class DirectoryServerOptionsChangedEvent
    : public NotificationMessage<
          DirectoryServerOptionsChangedEvent,
          NetworkMessageType::DirectoryServerOptionsChangedEvent,
          Field<"m_directoryServerOptions",
                RecordBlobEntry<persistent_data_entities::DirectoryServerOptions>, Secret>>
{
public:
    using Message::Message;
    const persistent_data_entities::DirectoryServerOptions &directoryServerOptions() const
    {
        return value<"m_directoryServerOptions">();
    }
};

} // namespace client_server_protocol
