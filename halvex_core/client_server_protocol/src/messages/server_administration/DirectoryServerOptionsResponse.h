#pragma once

#include "framework/Message.h"
#include "server_properties/DirectoryServerOptions.h"

namespace client_server_protocol {

// The stored directory server options; the handler blanks the administrator
// password, which never leaves the server here.
class DirectoryServerOptionsResponse
    : public ResponseMessage<
          DirectoryServerOptionsResponse, NetworkMessageType::DirectoryServerOptionsResponse,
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
