/*
 * Replaces the personal global permissions inside a user's properties and saves the user. Unknown
 * user ids are refused with the engine's not-found text.
 */
#include "impl/handlers/SetPersonalGlobalPermissionsRequestHandler.h"

#include "messages/permissions/SetPersonalGlobalPermissionsResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

#include "prime/Clock.h"
#include "users/User.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::User;

client_server_protocol::Response *SetPersonalGlobalPermissionsRequestHandler::handle()
{
    const User user = engine()->userEngine()->findUserByUserId(request().userId());
    if (user.isNull())
        return new SetPersonalGlobalPermissionsResponse(
                request().requestId(), ResponseError(engine::userNotFoundText(request().userId())));
    // The other properties are kept as stored; only the personal global permissions are replaced.
    persistent_data_entities::UserProperties properties = user.properties();
    properties.setPersonalGlobalPermissions(request().personalGlobalPermissions());
    // The user is rebuilt from the stored name, password hash, status, admin flag and creation
    // time. Only the properties change, and the last-modified time is set from the current clock.
    engine()->userEngine()->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                            user.status(), user.isAdmin(), properties,
                                            user.createdUtcMillis(), Clock::current().utcMillis()));
    return new SetPersonalGlobalPermissionsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
