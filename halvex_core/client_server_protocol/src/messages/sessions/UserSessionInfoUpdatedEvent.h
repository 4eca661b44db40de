#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// A session of the user gained or is about to lose its connection.
class UserSessionInfoUpdatedEvent
    : public NotificationMessage<UserSessionInfoUpdatedEvent,
                                 NetworkMessageType::UserSessionInfoUpdatedEvent,
                                 Field<"m_userSessionInfo", UserSessionInfoEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::UserSessionInfo &userSessionInfo() const
    {
        return value<"m_userSessionInfo">();
    }
};

} // namespace client_server_protocol
