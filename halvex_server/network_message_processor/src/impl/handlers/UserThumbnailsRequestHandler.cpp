/*
 * Maps each requested user id to its thumbnail bytes from the picture engine.
 */
#include "impl/handlers/UserThumbnailsRequestHandler.h"

#include "messages/users/UserThumbnailsResponse.h"

#include "engine/Engine.h"
#include "engine/UserPictureEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UserThumbnailsRequestHandler::handle()
{
    QMap<qint64, QByteArray> thumbnails;
    // A repeated id inserts into the same QMap key, so it appears once in the response.
    for (qint64 userId : request().userIds())
        thumbnails.insert(userId, engine()->userPictureEngine()->userThumbnailByUserId(userId));
    return new UserThumbnailsResponse(request().requestId(), thumbnails);
}

} // namespace network_message_processor_impl
