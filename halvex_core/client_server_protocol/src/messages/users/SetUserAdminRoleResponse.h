/*
 * Declares the response to SetUserAdminRoleRequest, with no fields; addUserMessages pairs the two
 * through addErrorResponse.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetUserAdminRoleResponse
    : public ResponseMessage<SetUserAdminRoleResponse, NetworkMessageType::SetUserAdminRoleResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
