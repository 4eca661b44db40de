#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the intercom summaries that the server keeps for the users.
class UserIntercomSummariesRequest
    : public RequestMessage<UserIntercomSummariesRequest,
                            NetworkMessageType::UserIntercomSummariesRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
