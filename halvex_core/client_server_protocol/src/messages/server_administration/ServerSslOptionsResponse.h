#pragma once

#include "framework/Message.h"
#include "server_properties/ServerSslOptions.h"

namespace client_server_protocol {

// The server's TLS options of the listening port; unreadable option bytes give the null record.
class ServerSslOptionsResponse
    : public ResponseMessage<
          ServerSslOptionsResponse, NetworkMessageType::ServerSslOptionsResponse,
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
