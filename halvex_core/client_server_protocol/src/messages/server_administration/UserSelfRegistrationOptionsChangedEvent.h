#pragma once

#include "framework/Message.h"
#include "server_properties/UserSelfRegistrationOptions.h"

namespace client_server_protocol {

// Tells administrators that the self-registration options changed; the server only decodes
// it. Bytes that do not decode give a
// null record in a valid event.
class UserSelfRegistrationOptionsChangedEvent
    : public NotificationMessage<
          UserSelfRegistrationOptionsChangedEvent,
          NetworkMessageType::UserSelfRegistrationOptionsChangedEvent,
          Field<"m_userSelfRegistrationOptions",
                RecordBlobEntry<persistent_data_entities::UserSelfRegistrationOptions>>>
{
public:
    using Message::Message;
    const persistent_data_entities::UserSelfRegistrationOptions &userSelfRegistrationOptions() const
    {
        return value<"m_userSelfRegistrationOptions">();
    }
};

} // namespace client_server_protocol
