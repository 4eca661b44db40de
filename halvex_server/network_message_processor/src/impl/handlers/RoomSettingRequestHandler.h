/*
 * Holds a generic handler for one boolean room property, parameterised by the request's getter and
 * by the property's getter and setter. handle() looks the room up, compares the stored value with
 * the requested one, and stores a rebuilt room from changed() only when they differ.
 */
#pragma once

#include "RequestHandler.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "framework/ResponseError.h"

#include "prime/Clock.h"
#include "rooms/Room.h"

#include <QDebug>

namespace network_message_processor_impl {

// Switches one self-service setting of a room to the requested value. A
// setting that has the value already changes nothing, so no one hears of
// the room and its last-modified time stays.
template<typename Request, typename Response, auto requested, auto current, auto change>
class RoomSettingRequestHandler : public network_message_processor::TypedRequestHandler<Request>
{
public:
    using network_message_processor::TypedRequestHandler<Request>::TypedRequestHandler;

    client_server_protocol::Response *handle() override
    {
        const Request &request = this->request();
        engine::RoomEngine *rooms = this->engine()->roomEngine();
        const persistent_data_entities::Room room = rooms->findRoomByRoomId(request.roomId());
        // An unknown room id is logged at critical level and answered with the not-found text as
        // the response error.
        if (room.isNull()) {
            const QString text = engine::roomNotFoundText(request.roomId());
            qCritical() << text;
            return new Response(request.requestId(), client_server_protocol::ResponseError(text));
        }
        const bool value = (request.*requested)();
        // Example: if canUserSelfAddToThisRoom is already true and the request asks for true,
        // updateRoom is skipped and the answer is still success.
        if ((room.properties().*current)() != value)
            rooms->updateRoom(changed(room, value));
        return new Response(request.requestId(), client_server_protocol::ResponseError());
    }

private:
    // Copies every other room field, applies the setter to a copy of the properties, and stamps
    // the current clock time as the last-modified time.
    static persistent_data_entities::Room changed(const persistent_data_entities::Room &room,
                                                  bool value)
    {
        persistent_data_entities::RoomProperties properties = room.properties();
        (properties.*change)(value);
        return persistent_data_entities::Room(room.roomId(), room.roomType(), room.roomName(),
                                              properties, room.createdUtcMillis(),
                                              Clock::current().utcMillis());
    }
};

} // namespace network_message_processor_impl
