/*
 * Declares the response to SetUserProfileFieldsRequest, with no fields; addUserMessages pairs the
 * two through addErrorResponse.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetUserProfileFieldsResponse
    : public ResponseMessage<SetUserProfileFieldsResponse,
                             NetworkMessageType::SetUserProfileFieldsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
