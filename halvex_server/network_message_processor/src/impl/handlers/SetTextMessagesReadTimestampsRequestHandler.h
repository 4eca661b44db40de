#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/SetTextMessagesReadTimestampsRequest.h"

namespace network_message_processor_impl {

// Stores when the requester read messages: times from the future become now,
// times before the server's first release become that date. Never fails.
class SetTextMessagesReadTimestampsRequestHandler
    : public network_message_processor::TypedRequestHandler<
              client_server_protocol::SetTextMessagesReadTimestampsRequest>
{
public:
    // 23 July 2022, 21:00:00 UTC: no message was read before.
    static constexpr qint64 earliestReadUtcMillis = 1658610000000;

    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
