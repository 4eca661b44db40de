#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A session of the user, named by its id hash, is about to end.
class UserSessionDeletedEvent
    : public NotificationMessage<UserSessionDeletedEvent,
                                 NetworkMessageType::UserSessionDeletedEvent,
                                 Field<"m_userSessionIdHash", BytesEntry>>
{
public:
    using Message::Message;
    QByteArray userSessionIdHash() const { return value<"m_userSessionIdHash">(); }
};

} // namespace client_server_protocol
