#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The created user, or a null user with the refusal.
class CreateUserResponse
    : public ResponseMessage<CreateUserResponse, NetworkMessageType::CreateUserResponse,
                             Field<"m_createdUser", UserEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::User &createdUser() const { return value<"m_createdUser">(); }
};

} // namespace client_server_protocol
