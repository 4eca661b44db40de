/*
 * Sets the status of the account named in the request and writes the user back. An unknown user id
 * is answered with an error.
 */
#include "impl/handlers/SetUserStatusRequestHandler.h"

#include "impl/handlers/UserRevision.h"

#include "messages/users/SetUserStatusResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetUserStatusRequestHandler::handle()
{
    const persistent_data_entities::User stored = engine()->userEngine()->findUserByUserId(request().userId());
    if (stored.isNull())
        return new SetUserStatusResponse(request().requestId(),
                                         ResponseError(engine::userNotFoundText(request().userId())));
    // Only status changes in the revision, and the other fields are written back as they were
    // stored.
    UserRevision revision(stored);
    revision.status = request().userStatus();
    engine()->userEngine()->updateUser(revision.revised());
    return new SetUserStatusResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
