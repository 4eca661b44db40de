#pragma once

#include "framework/Message.h"
#include "server_properties/DirectoryServerOptions.h"

namespace client_server_protocol {

// Stores new directory server options; the administrator password in them
// counts only when m_changeAdminPassword is set. Options that do not decode
// are null in a valid request.
class SetDirectoryServerOptionsRequest
    : public RequestMessage<
          SetDirectoryServerOptionsRequest, NetworkMessageType::SetDirectoryServerOptionsRequest,
          Field<"m_directoryServerOptions",
                RecordBlobEntry<persistent_data_entities::DirectoryServerOptions>, Secret>,
          Field<"m_changeAdminPassword", BoolEntry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    const persistent_data_entities::DirectoryServerOptions &directoryServerOptions() const
    {
        return value<"m_directoryServerOptions">();
    }
    bool changeAdminPassword() const { return value<"m_changeAdminPassword">(); }
};

} // namespace client_server_protocol
