/*
 * Answers the room-list and user-list Web API calls with one protocol request, the users-to-rooms
 * chart. Both handlers send the same chart request and differ only in how the response becomes
 * JSON. The chart's keys choose which rooms or users are loaded from the engine at answer time,
 * and the shared entity writers turn each one into JSON. ProtocolJsonRequestHandler ties the
 * request builder and the JSON builder together as template arguments.
 */
#include "impl/JsonEntityWriters.h"
#include "impl/ProtocolJsonRequestHandler.h"
#include "impl/WebApiJsonHandlers.h"

#include "messages/rooms/UsersToRoomsChartRequest.h"
#include "messages/rooms/UsersToRoomsChartResponse.h"

#include "HalvexServer.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/RoomsDisplayNamesWatcher.h"
#include "engine/UserEngine.h"

#include "entity_sets/UserSet.h"
#include "rooms/Room.h"
#include "rooms/RoomSet.h"
#include "users/User.h"

#include <QJsonArray>

namespace http_request_processor_impl {

using namespace client_server_protocol;

namespace {

// Without a checksum of the caller's own: the complete chart of the rooms
// the caller belongs to and the users the caller can see.
std::unique_ptr<Request> chartRequest(const JsonRequestHandler &)
{
    return std::make_unique<UsersToRoomsChartRequest>(0, QByteArray());
}

// Read when the chart arrives: a room changed since shows as it is now.
QJsonObject roomsJson(const JsonRequestHandler &handler, const UsersToRoomsChartResponse &response)
{
    // The display name is asked for with the caller's id, so each room is named as this user sees
    // it named.
    engine::Engine *engine = handler.server()->engine();
    engine::RoomsDisplayNamesWatcher *names = engine::RoomsDisplayNamesWatcher::instance(engine);
    QJsonArray rooms;
    // Only the ids are taken from the chart; the last-modified values paired with them are not
    // used here.
    const QList<qint64> roomIds = response.chart().roomIdToLastModifiedPairs().keys();
    for (const persistent_data_entities::Room &room : engine->roomEngine()->roomsByRoomIds(roomIds))
        rooms.append(roomToJson(room, names->roomDisplayName(room.roomId(), handler.userId())));
    // The answer is an object holding one array, {"rooms": [...]}, not a bare array.
    return {{QStringLiteral("rooms"), rooms}};
}

QJsonObject usersJson(const JsonRequestHandler &handler, const UsersToRoomsChartResponse &response)
{
    QJsonArray users;
    // As with rooms, the chart supplies only which user ids the caller may see; the user data
    // itself is read from the user engine at answer time.
    const QList<qint64> userIds = response.chart().userIdToLastModifiedPairs().keys();
    for (const persistent_data_entities::User &user :
         handler.server()->engine()->userEngine()->usersByUserIds(userIds))
        users.append(userToJson(user));
    return {{QStringLiteral("users"), users}};
}

using GetRoomsJsonRequestHandler
    = ProtocolJsonRequestHandler<UsersToRoomsChartResponse, chartRequest, roomsJson>;
using GetUsersJsonRequestHandler
    = ProtocolJsonRequestHandler<UsersToRoomsChartResponse, chartRequest, usersJson>;

} // namespace

// Each call allocates a new handler; the rooms and users handlers share chartRequest and differ
// only in their JSON builder.
JsonRequestHandler *createGetRoomsJsonRequestHandler()
{
    return new GetRoomsJsonRequestHandler;
}

JsonRequestHandler *createGetUsersJsonRequestHandler()
{
    return new GetUsersJsonRequestHandler;
}

} // namespace http_request_processor_impl
