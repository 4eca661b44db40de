#pragma once

#include "framework/Message.h"

#include "enumerations/UserStatus.h"

namespace client_server_protocol {

// Activates, suspends or starts deleting an account. An unknown status
// number reads as Suspended, the safe side, and the request stays valid.
class SetUserStatusRequest
    : public RequestMessage<
          SetUserStatusRequest, NetworkMessageType::SetUserStatusRequest,
          Field<"m_userId", Int64Entry>,
          Field<"m_userStatus", Int8EnumEntry<persistent_data_entities::UserStatus>,
                NullValue<persistent_data_entities::UserStatus::Active>>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    persistent_data_entities::UserStatus userStatus() const { return value<"m_userStatus">(); }
};

} // namespace client_server_protocol
