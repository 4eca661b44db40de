/*
 * Changes a user's password in two stages without blocking the handler's thread. process() checks
 * that the target and the requester exist and remembers the target's stored hash. It then runs the
 * current-password match and the hashing of the new password on the thread pool. onHashed()
 * resumes when that work finishes, reads both users again and judges them with refusal() using the
 * result. Only then does changePassword() write the new hash.
 */
#include "impl/handlers/SetUserPasswordRequestHandler.h"

#include "impl/handlers/UserRevision.h"

#include "ThreadPoolWork.h"

#include "messages/users/SetUserPasswordResponse.h"
#include "users/UserPassword.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"
#include "storage/StorageException.h"

#include "input_validators/InputValidationResult.h"
#include "input_validators/PasswordInputValidator.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;

void SetUserPasswordRequestHandler::process()
{
    // This first pass of refusal has no hashing yet, so it checks only that both users exist.
    const User target = engine()->userEngine()->findUserByUserId(request().userId());
    if (Response *refused = refusal(target, nullptr)) {
        finalize(refused);
        return;
    }
    // The hash seen now is compared again after hashing. If someone else changed the password
    // meanwhile, a non-administrator is refused.
    m_checkedPasswordHash = target.passwordHash();
    // The watcher is connected before the work starts, so its finished signal leads to onHashed.
    connect(&m_hashing, &QFutureWatcherBase::finished, this,
            &SetUserPasswordRequestHandler::onHashed);
    // An administrator's current password is not checked (nor right, should
    // he stop being one meanwhile).
    const bool isCheckNeeded = !engine()->userEngine()->findUserByUserId(userId()).isAdmin();
    halvex_server_core::startOnThreadPool(
            &m_hashing, [current = request().currentPassword(), stored = m_checkedPasswordHash,
                         isCheckNeeded, newPassword = request().newPassword()] {
                // For an administrator requester, isCheckNeeded is false, so the match is skipped
                // and the flag stays false. refusal ignores that flag while the requester is still
                // an administrator.
                return Hashing{isCheckNeeded && UserPassword::matchesPassword(current, stored),
                               UserPassword::storedFormOfPassword(newPassword)};
            });
}

void SetUserPasswordRequestHandler::onHashed()
{
    // The result is copied out of the watcher before the users are read again.
    const Hashing hashing = m_hashing.result();
    const User target = engine()->userEngine()->findUserByUserId(request().userId());
    if (Response *refused = refusal(target, &hashing)) {
        finalize(refused);
        return;
    }
    // Outside request processing by now: a refused write is told here.
    try {
        // A StorageException thrown while writing the user is caught below, logged and answered as
        // a storage failure instead of a success.
        finalize(changePassword(target, hashing.storedFormOfNewPassword));
    } catch (const storage::StorageException &exception) {
        qCritical().noquote() << "Request failed:" << request().type().name() << exception.toString();
        finalize(refuse(storageFailureText(exception.cause())));
    }
}

// The answers' order: an unknown user, a wrong current password, then an
// invalid new one. Before the hashes (hashing is null), the current password
// is not judged yet.
Response *SetUserPasswordRequestHandler::refusal(const User &target, const Hashing *hashing) const
{
    if (target.isNull())
        return refuse(engine::userNotFoundText(request().userId()));
    const User requester = engine()->userEngine()->findUserByUserId(userId());
    if (requester.isNull())
        return refuse(engine::userNotFoundText(userId()));
    // A non-administrator is refused when the current password did not match, or when the target's
    // stored hash differs from the one the check was made against.
    if (hashing && !requester.isAdmin()
        && (!hashing->isCurrentPasswordRight || target.passwordHash() != m_checkedPasswordHash))
        return refuse(QStringLiteral("Provided current password and real current password do not match."));
    // Before hashing, the new password is not judged, so the first pass ends here.
    if (!hashing)
        return nullptr;
    const InputValidationResult validation
            = PasswordInputValidator(true, nullptr).validate(request().newPassword());
    if (!validation.isValid())
        return refuse(validation.message());
    return nullptr;
}

Response *SetUserPasswordRequestHandler::refuse(const QString &text) const
{
    return new SetUserPasswordResponse(request().requestId(), ResponseError(text), request().userId());
}

// The new stored form replaces the hash, and the forced-change flag is cleared so the user is no
// longer required to change the password.
Response *SetUserPasswordRequestHandler::changePassword(const User &target, const QString &storedForm)
{
    UserRevision revision(target);
    revision.passwordHash = storedForm;
    revision.properties.setUserForcedToChangeItsPassword(false);
    engine()->userEngine()->updateUser(revision.revised());
    return new SetUserPasswordResponse(request().requestId(), ResponseError(), request().userId());
}

} // namespace network_message_processor_impl
