#pragma once

#include "framework/Message.h"

#include "sessions/UserSessionSettings.h"

namespace client_server_protocol {

// The echo switches of the sender's session. A broken settings blob gives
// null settings and leaves the request valid.
class SetUserSessionSettingsRequest
    : public RequestMessage<
              SetUserSessionSettingsRequest, NetworkMessageType::SetUserSessionSettingsRequest,
              Field<"m_userSessionSettings",
                    RecordBlobEntry<persistent_data_entities::UserSessionSettings>>>
{
public:
    using Message::Message;
    persistent_data_entities::UserSessionSettings userSessionSettings() const
    {
        return value<"m_userSessionSettings">();
    }
};

} // namespace client_server_protocol
