/*
 * Changes only the administrator flag of the account named in the request and writes the user
 * back. An unknown user id is answered with an error.
 */
#include "impl/handlers/SetUserAdminRoleRequestHandler.h"

#include "impl/handlers/UserRevision.h"

#include "messages/users/SetUserAdminRoleResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetUserAdminRoleRequestHandler::handle()
{
    const persistent_data_entities::User stored = engine()->userEngine()->findUserByUserId(request().userId());
    if (stored.isNull())
        return new SetUserAdminRoleResponse(request().requestId(),
                                         ResponseError(engine::userNotFoundText(request().userId())));
    // The revision starts from the stored user, so every field other than isAdmin is written back
    // as it was read.
    UserRevision revision(stored);
    revision.isAdmin = request().isAdmin();
    engine()->userEngine()->updateUser(revision.revised());
    return new SetUserAdminRoleResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
