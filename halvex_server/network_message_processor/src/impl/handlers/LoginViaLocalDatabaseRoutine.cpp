/*
 * Checks a login against the local user table and answers it with a session. start() goes through
 * the base's throttle request, which leads to onAdmission(); startAdmitted() skips that request
 * because it is handed a try already given. An admitted try has its password matched on the thread
 * pool, and onPasswordChecked() reads the account again, settles the try and hands the status to
 * finish(). A refused try is finished at once, with no check.
 */
#include "impl/handlers/LoginViaLocalDatabaseRoutine.h"

#include "HalvexServer.h"
#include "ThreadPoolWork.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "users/User.h"
#include "users/UserPassword.h"

#include <QDebug>

namespace network_message_processor_impl {

using halvex_server_core::UserSession;
using persistent_data_entities::User;

void LoginViaLocalDatabaseRoutine::start()
{
    askForPasswordCheck();
}

void LoginViaLocalDatabaseRoutine::startAdmitted(halvex_server_core::LoginTry loginTry)
{
    // The try must be set before onAdmission(), which reads it to choose between checking the
    // password and refusing.
    setLoginTry(std::move(loginTry));
    onAdmission();
}

void LoginViaLocalDatabaseRoutine::onAdmission()
{
    const User user = findUser();
    if (!loginTry().isAdmitted()) {
        // A refused try still gets the account's own error. No user gives NoSuchUserError, an
        // inactive account gives AccountIsNotActiveError, and any other gives
        // InvalidPasswordError.
        finish(statusOf(user, false), user);
        return;
    }
    // Empty for a user that does not exist: checked against a stand-in.
    m_checkedPasswordHash = user.passwordHash();
    connect(&m_passwordCheck, &QFutureWatcherBase::finished, this,
            &LoginViaLocalDatabaseRoutine::onPasswordChecked);
    halvex_server_core::startOnThreadPool(
        &m_passwordCheck, [sent = loginRequest().password(), stored = m_checkedPasswordHash] {
            return persistent_data_entities::UserPassword::matchesPasswordOrSha1(sent, stored);
        });
}

void LoginViaLocalDatabaseRoutine::onPasswordChecked()
{
    const User user = findUser();
    // If the password changed while the check ran, the hashes differ and the login fails. A status
    // change made meanwhile is caught by statusOf on this fresh read.
    const LoginResponseStatus status = statusOf(
        user, user.passwordHash() == m_checkedPasswordHash && m_passwordCheck.result());
    if (status == LoginResponseStatus::Success)
        loginTry().succeed();
    else
        loginTry().fail();
    finish(status, user);
}

User LoginViaLocalDatabaseRoutine::findUser() const
{
    return server()->engine()->userEngine()->findUserByUserName(loginRequest().userName());
}

LoginResponseStatus LoginViaLocalDatabaseRoutine::statusOf(const User &user,
                                                           bool isPasswordRight) const
{
    if (user.isNull())
        return LoginResponseStatus::NoSuchUserError;
    if (user.status() != persistent_data_entities::UserStatus::Active)
        return LoginResponseStatus::AccountIsNotActiveError;
    if (!isPasswordRight)
        return LoginResponseStatus::InvalidPasswordError;
    return LoginResponseStatus::Success;
}

void LoginViaLocalDatabaseRoutine::finish(LoginResponseStatus status, const User &user)
{
    // Deletion is only queued, so the routine and its members stay valid while done is emitted.
    deleteLater();
    if (status != LoginResponseStatus::Success) {
        emit done(failure(status), nullptr);
        return;
    }
    UserSession *session = sessionFor(user);
    emit done(success(*session), session);
}

UserSession *LoginViaLocalDatabaseRoutine::sessionFor(const User &user) const
{
    const persistent_data_entities::ClientType clientType = loginRequest().clientType();
    halvex_server_core::UserSessionPool *pool = server()->userSessionPool();
    // Only a mobile client whose client type and device token both match gets an existing session
    // back. Every other login gets a new session with a freshly generated id.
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

#include "moc_LoginViaLocalDatabaseRoutine.cpp"
