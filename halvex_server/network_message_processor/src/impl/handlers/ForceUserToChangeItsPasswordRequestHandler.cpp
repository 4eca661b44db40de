#include "impl/handlers/ForceUserToChangeItsPasswordRequestHandler.h"

#include "messages/server_administration/ForceUserToChangeItsPasswordResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"

#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"
#include "users/UserPassword.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;

namespace {

constexpr int temporaryPasswordByteCount = 16;

} // namespace

client_server_protocol::Response *ForceUserToChangeItsPasswordRequestHandler::handle()
{
    const qint64 targetUserId = request().userId();
    if (engine()->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled())
        return new ForceUserToChangeItsPasswordResponse(
                request().requestId(),
                ResponseError(QStringLiteral(
                        "User password reset is not available when using Directory Server")),
                targetUserId, QString());
    const User user = engine()->userEngine()->findUserByUserId(targetUserId);
    if (user.isNull())
        return new ForceUserToChangeItsPasswordResponse(
                request().requestId(), ResponseError(engine::userNotFoundText(targetUserId)),
                targetUserId, QString());
    const QString temporaryPassword = QString::fromLatin1(
            RandomUtil::randomBytes(temporaryPasswordByteCount).toHex().toUpper());
    persistent_data_entities::UserProperties properties = user.properties();
    properties.setUserForcedToChangeItsPassword(true);
    engine()->userEngine()->updateUser(User(user.userId(), user.userName(),
                                            UserPassword::storedFormOfPassword(temporaryPassword),
                                            user.status(), user.isAdmin(), properties,
                                            user.createdUtcMillis(), Clock::current().utcMillis()));
    return new ForceUserToChangeItsPasswordResponse(request().requestId(), ResponseError(),
                                                    targetUserId, temporaryPassword);
}

} // namespace network_message_processor_impl
