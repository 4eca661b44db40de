#pragma once

#include "framework/Message.h"
#include "server_properties/ServerSslOptions.h"

namespace client_server_protocol {

// Tells administrators that the server's TLS options changed; the server blanks the private key
// password before sending. Bytes that do not decode give a
// null record in a valid event.
class ServerSslOptionsChangedEvent
    : public NotificationMessage<
          ServerSslOptionsChangedEvent, NetworkMessageType::ServerSslOptionsChangedEvent,
          Field<"m_serverSslOptions", RecordBlobEntry<persistent_data_entities::ServerSslOptions>, Secret>>
{
public:
    using Message::Message;
    const persistent_data_entities::ServerSslOptions &serverSslOptions() const
    {
        return value<"m_serverSslOptions">();
    }
};

} // namespace client_server_protocol
