/*
 * Declares the request that sets one user's administrator flag, carrying the user id and the new
 * flag value. Like the other account-changing requests here, its traits turn off showsRequestId.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Grants or withdraws the administrator role.
class SetUserAdminRoleRequest
    : public RequestMessage<SetUserAdminRoleRequest, NetworkMessageType::SetUserAdminRoleRequest,
                            Field<"m_userId", Int64Entry>, Field<"m_isAdmin", BoolEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    bool isAdmin() const { return value<"m_isAdmin">(); }
};

} // namespace client_server_protocol
