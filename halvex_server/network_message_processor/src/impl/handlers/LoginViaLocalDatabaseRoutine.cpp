#include "impl/handlers/LoginViaLocalDatabaseRoutine.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "users/User.h"

#include <QDebug>

namespace network_message_processor_impl {

using halvex_server_core::UserSession;
using persistent_data_entities::User;

namespace {

// Clients send the password or its stored hash.
bool isPasswordRight(const User &user, const QString &password)
{
    return password == user.passwordHash()
            || User::passwordHashFromPassword(password) == user.passwordHash();
}

} // namespace

void LoginViaLocalDatabaseRoutine::startAndDeleteLater()
{
    deleteLater();
    const User user = server()->engine()->userEngine()->findUserByUserName(loginRequest().userName());
    const LoginResponseStatus status = check(user);
    if (status != LoginResponseStatus::Success) {
        emit done(failure(status), nullptr);
        return;
    }
    UserSession *session = sessionFor(user);
    emit done(success(*session), session);
}

LoginResponseStatus LoginViaLocalDatabaseRoutine::check(const User &user) const
{
    if (user.isNull())
        return LoginResponseStatus::NoSuchUserError;
    if (user.status() != persistent_data_entities::UserStatus::Active)
        return LoginResponseStatus::AccountIsNotActiveError;
    if (!isPasswordRight(user, loginRequest().password()))
        return LoginResponseStatus::InvalidPasswordError;
    return LoginResponseStatus::Success;
}

UserSession *LoginViaLocalDatabaseRoutine::sessionFor(const User &user) const
{
    const persistent_data_entities::ClientType clientType = loginRequest().clientType();
    halvex_server_core::UserSessionPool *pool = server()->userSessionPool();
    if (clientType.isMobile()) {
        for (UserSession *session : pool->userSessionsByUserId(user.userId())) {
            if (session->clientType() == clientType
                && session->clientDeviceToken() == loginRequest().clientDeviceToken()) {
                qDebug() << "UserSession found for" << clientType.name() << "mobile device";
                return session;
            }
        }
    }
    return pool->createUserSession(user.userId(), UserSession::generateUserSessionId(), clientType,
                                   loginRequest().clientDeviceToken(), QString(), QByteArray(),
                                   loginRequest().isClientSignedByProductionCertificate());
}

} // namespace network_message_processor_impl
