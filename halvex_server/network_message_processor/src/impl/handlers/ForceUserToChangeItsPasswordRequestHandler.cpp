/*
 * Resets a user's password to a random temporary one and marks the user as forced to change it.
 * refusal rejects the request when a directory server is enabled or the user does not exist, and
 * passwordToStore makes the password and keeps it in m_temporaryPassword. store writes the stored
 * form and the flag, and answer builds the response, so a success relies on passwordToStore having
 * run first.
 */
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

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::User;

namespace {

// 16 random bytes give a 32-character password of 0-9 and A-F.
constexpr int temporaryPasswordByteCount = 16;

} // namespace

client_server_protocol::Response *ForceUserToChangeItsPasswordRequestHandler::refusal()
{
    if (engine()->serverPropertyEngine()->directoryServerOptions().isDirectoryServerEnabled())
        return answer(QStringLiteral("User password reset is not available when using Directory Server"));
    if (engine()->userEngine()->findUserByUserId(request().userId()).isNull())
        return answer(engine::userNotFoundText(request().userId()));
    // nullptr means nothing refuses the request.
    return nullptr;
}

QString ForceUserToChangeItsPasswordRequestHandler::passwordToStore()
{
    m_temporaryPassword = QString::fromLatin1(
            RandomUtil::randomBytes(temporaryPasswordByteCount).toHex().toUpper());
    return m_temporaryPassword;
}

client_server_protocol::Response *ForceUserToChangeItsPasswordRequestHandler::store(const QString &storedForm)
{
    // The user is read again and rebuilt with the new stored form and the forced-change flag; its
    // creation time is kept, and the last argument takes the current UTC time.
    const User user = engine()->userEngine()->findUserByUserId(request().userId());
    persistent_data_entities::UserProperties properties = user.properties();
    properties.setUserForcedToChangeItsPassword(true);
    engine()->userEngine()->updateUser(User(user.userId(), user.userName(), storedForm, user.status(),
                                            user.isAdmin(), properties, user.createdUtcMillis(),
                                            Clock::current().utcMillis()));
    return answer(QString());
}

client_server_protocol::Response *ForceUserToChangeItsPasswordRequestHandler::storageFailure(storage::StorageFailureCause cause)
{
    return answer(storageFailureText(cause));
}

// The temporary password goes only with success.
client_server_protocol::Response *
ForceUserToChangeItsPasswordRequestHandler::answer(const QString &errorText) const
{
    return new ForceUserToChangeItsPasswordResponse(
            request().requestId(), errorText.isEmpty() ? ResponseError() : ResponseError(errorText),
            request().userId(), errorText.isEmpty() ? m_temporaryPassword : QString());
}

} // namespace network_message_processor_impl
