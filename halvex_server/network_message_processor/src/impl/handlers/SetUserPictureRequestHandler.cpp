/*
 * Sets or removes a user's picture. The target user must exist. Empty picture data deletes the
 * stored picture, while any other data is stored with the sent properties.
 */
#include "impl/handlers/SetUserPictureRequestHandler.h"

#include "messages/users/SetUserPictureResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"

#include "users/User.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetUserPictureRequestHandler::handle()
{
    const qint64 targetId = request().userId();
    // Only the user's existence is checked here; neither the picture engine nor the user record is
    // touched before that.
    if (engine()->userEngine()->findUserByUserId(targetId).isNull())
        return new SetUserPictureResponse(request().requestId(),
                                          ResponseError(engine::userNotFoundText(targetId)));
    engine::UserPictureEngine *pictures = engine()->userPictureEngine();
    // An empty payload means removal, so no separate delete request is needed.
    if (request().userPictureData().isEmpty())
        pictures->deleteUserPicture(targetId);
    else
        pictures->setUserPictureImageData(targetId, request().userPictureData(),
                                          request().userPictureProperties());
    return new SetUserPictureResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
