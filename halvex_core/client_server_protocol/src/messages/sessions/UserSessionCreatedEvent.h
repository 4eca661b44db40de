/*
 * Declares the event that carries the UserSessionInfo of a newly started session in a single
 * UserSessionInfoEntry field.
 */
#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// A session of the user started.
class UserSessionCreatedEvent
    : public NotificationMessage<UserSessionCreatedEvent,
                                 NetworkMessageType::UserSessionCreatedEvent,
                                 Field<"m_userSessionInfo", UserSessionInfoEntry>>
{
public:
    using Message::Message;
    // The info is returned by const reference, not by value, so a caller that must keep it beyond
    // this event should take a copy.
    const persistent_data_entities::UserSessionInfo &userSessionInfo() const
    {
        return value<"m_userSessionInfo">();
    }
};

} // namespace client_server_protocol
