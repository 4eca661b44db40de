#pragma once

#include "RequestHandler.h"

#include "framework/ResponseError.h"
#include "user_to_room_relations/UserToRoomRelationProperties.h"

namespace engine {
class Engine;
}

namespace network_message_processor_impl {

using RoomRelationFlagSetter = void (persistent_data_entities::UserToRoomRelationProperties::*)(bool);

// Sets one flag of a member's relation to a room, the other settings kept; an
// error naming the member and the room when he is no member.
client_server_protocol::ResponseError setRoomRelationFlag(engine::Engine *engine, qint64 memberId,
                                                          qint64 roomId, RoomRelationFlagSetter setter,
                                                          bool value);

// The requester's own relation, for the flags each member sets for himself.
template<typename Request>
qint64 requesterOf(const Request &, qint64 requesterUserId)
{
    return requesterUserId;
}

// A handler that sets one flag of the relation of memberOf(request,
// requester) to the request's room to the request's value.
template<typename Request, typename Response,
         qint64 (*memberOf)(const Request &, qint64 requesterUserId),
         bool (Request::*valueOf)() const, RoomRelationFlagSetter setter>
class RoomRelationFlagRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        const Request &request = this->request();
        return new Response(request.requestId(),
                            setRoomRelationFlag(this->engine(), memberOf(request, this->userId()),
                                                request.roomId(), setter, (request.*valueOf)()));
    }
};

} // namespace network_message_processor_impl
