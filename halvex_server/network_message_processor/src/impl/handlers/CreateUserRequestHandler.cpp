/*
 * Supplies the steps for answering a create-user request. refusal() validates the name and
 * password, passwordToStore() gives the form to keep, store() writes the user and reads it back,
 * and storageFailure() turns a storage cause into an error. Every error answer is built by
 * refuse() and carries a null user.
 */
#include "impl/handlers/CreateUserRequestHandler.h"

#include "messages/users/CreateUserResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "input_validators/HalvexUserNameInputValidator.h"
#include "input_validators/InputValidationResult.h"
#include "input_validators/PasswordInputValidator.h"
#include "prime/Clock.h"
#include "users/User.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::User;

// Returns nullptr when both name and password pass. The name is checked first, so a request that
// fails both gets only the name message.
Response *CreateUserRequestHandler::refusal()
{
    const InputValidationResult nameValidation
            = HalvexUserNameInputValidator(engine()->userEngine(), nullptr).validate(request().userName());
    if (!nameValidation.isValid())
        return refuse(nameValidation.message());
    const InputValidationResult passwordValidation
            = PasswordInputValidator(true, nullptr).validate(request().password());
    if (!passwordValidation.isValid())
        return refuse(passwordValidation.message());
    return nullptr;
}

// Returns the password exactly as the client sent it.
QString CreateUserRequestHandler::passwordToStore()
{
    return request().password();
}

Response *CreateUserRequestHandler::store(const QString &storedForm)
{
    engine::UserEngine *users = engine()->userEngine();
    // Creation and last-modified times start equal. New users are active and not admins.
    const qint64 userId = users->nextUserId();
    const qint64 now = Clock::current().utcMillis();
    users->createUser(User(userId, request().userName(), storedForm,
                           persistent_data_entities::UserStatus::Active, false, request().userProperties(),
                           now, now));
    // Reading the user back is the only sign here that createUser stored it.
    const User created = users->findUserByUserId(userId);
    if (created.isNull())
        return refuse(QStringLiteral("Cannot create user"));
    // The answer copies the stored user but leaves the password field empty, so the stored form is
    // not sent back to the client.
    return new CreateUserResponse(request().requestId(),
                                  User(created.userId(), created.userName(), QString(), created.status(),
                                       created.isAdmin(), created.properties(), created.createdUtcMillis(),
                                       created.lastModifiedUtcMillis()));
}

Response *CreateUserRequestHandler::storageFailure(storage::StorageFailureCause cause)
{
    return refuse(storageFailureText(cause));
}

Response *CreateUserRequestHandler::refuse(const QString &text) const
{
    return new CreateUserResponse(request().requestId(), ResponseError(text), User());
}

} // namespace network_message_processor_impl
