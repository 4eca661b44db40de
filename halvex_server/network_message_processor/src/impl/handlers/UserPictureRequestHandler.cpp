/*
 * Answers a picture request for one user by comparing the stored last-modified time with the time
 * the client sends. It chooses among not found, not modified and the full picture.
 */
#include "impl/handlers/UserPictureRequestHandler.h"

#include "messages/users/UserPictureResponse.h"

#include "engine/Engine.h"
#include "engine/UserPictureEngine.h"

#include "users/UserPicture.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::UserPicture;

// Plain equality: a client that names any other time gets the whole picture.
Response *UserPictureRequestHandler::handle()
{
    const qint64 targetId = request().userId();
    engine::UserPictureEngine *pictures = engine()->userPictureEngine();
    const qint64 storedTime = pictures->userPictureLastModifiedUtcMillisByUserId(targetId);
    // A value of -1 from the engine marks a user without a stored picture. The response then
    // carries an empty UserPicture, whatever time the client sent.
    if (storedTime == -1)
        return new UserPictureResponse(request().requestId(), UserPictureStatus::StatusNotFound, targetId,
                                       UserPicture());
    // Example: stored 1000 and client 1000 gives StatusNotModified with an empty picture. The
    // picture itself is read from the engine only in the last branch.
    if (storedTime == request().userPictureLastModifiedUtcMillis())
        return new UserPictureResponse(request().requestId(), UserPictureStatus::StatusNotModified, targetId,
                                       UserPicture());
    return new UserPictureResponse(request().requestId(), UserPictureStatus::CreatedOrUpdated, targetId,
                                   pictures->findUserPictureByUserId(targetId));
}

} // namespace network_message_processor_impl
