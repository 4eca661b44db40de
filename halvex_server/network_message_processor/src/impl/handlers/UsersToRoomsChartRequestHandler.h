#pragma once

#include "RequestHandler.h"

#include "messages/rooms/UsersToRoomsChartRequest.h"

namespace network_message_processor_impl {

// The users, rooms and memberships the requester may keep a copy of, read
// on the main thread and checksummed on the thread pool.
class UsersToRoomsChartRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UsersToRoomsChartRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;
    bool writesNothing() const override { return true; }
};

} // namespace network_message_processor_impl
