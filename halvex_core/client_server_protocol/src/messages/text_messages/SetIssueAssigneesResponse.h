/*
 * Field-less answer to SetIssueAssigneesRequest, also used as its error response.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetIssueAssigneesResponse
    : public ResponseMessage<SetIssueAssigneesResponse,
                             NetworkMessageType::SetIssueAssigneesResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
