/*
 * Computes two picture checksums in one response. One covers every user known to the user engine,
 * the other the users that roomMateIds gives for the requester.
 */
#include "impl/handlers/UserPicturesChecksumRequestHandler.h"

#include "impl/handlers/RoomMates.h"

#include "messages/users/UserPicturesChecksumResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"

#include "entity_sets/UserSet.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UserPicturesChecksumRequestHandler::handle()
{
    engine::UserPictureEngine *pictures = engine()->userPictureEngine();
    // The full id list is rebuilt from allUsers() on every request, so the cost grows with the
    // number of users.
    const QByteArray all
            = pictures->usersPicturesChecksumByUsersIds(engine()->userEngine()->allUsers().userIds().list());
    const QByteArray byMutualRooms = pictures->usersPicturesChecksumByUsersIds(
            roomMateIds(engine(), userId()));
    return new UserPicturesChecksumResponse(request().requestId(), byMutualRooms, all);
}

} // namespace network_message_processor_impl
