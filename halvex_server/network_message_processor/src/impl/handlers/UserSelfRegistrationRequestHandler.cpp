/*
 * Implements the hooks of PasswordStoringRequestHandler for self-registration. refusal() checks
 * the server options and the input, and passwordToStore() hands over the plain password. store()
 * creates the user from its stored form, and storageFailure() reports a failed store. Every
 * outcome, success included, is a UserSelfRegistrationResponse built by answer().
 */
#include "impl/handlers/UserSelfRegistrationRequestHandler.h"

#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "messages/self_registration/UserSelfRegistrationResponse.h"

#include "input_validators/HalvexUserNameInputValidator.h"
#include "input_validators/InputValidationResult.h"
#include "input_validators/PasswordInputValidator.h"
#include "prime/Clock.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "users/User.h"

namespace network_message_processor_impl {

using client_server_protocol::UserSelfRegistrationError;
using persistent_data_entities::User;

client_server_protocol::Response *UserSelfRegistrationRequestHandler::refusal()
{
    const persistent_data_entities::UserSelfRegistrationOptions options
            = engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    // The checks run in this order, so a disabled server answers UserSelfRegistrationDisabled even
    // for a bad name. Likewise a bad name is reported before a bad password.
    if (!options.isUserSelfRegistrationEnabled())
        return answer(UserSelfRegistrationError::UserSelfRegistrationDisabled);
    if (!HalvexUserNameInputValidator(engine()->userEngine(), nullptr).validate(request().userName()).isValid())
        return answer(UserSelfRegistrationError::InvalidUserName);
    if (!PasswordInputValidator(true, nullptr).validate(request().password()).isValid())
        return answer(UserSelfRegistrationError::InvalidPassword);
    // Because of &&, tryCode runs only when verification is required. The code is tried against
    // the pair of user name and email address.
    if (options.isEmailVerificationRequired()
        && !EmailAddressVerificationDataPool::instance(server())->tryCode(
                request().userName(), request().emailAddress(), request().verificationCode()))
        return answer(UserSelfRegistrationError::EmailAddressVerificationFailed);
    // nullptr means no refusal, and registration may go on.
    return nullptr;
}

QString UserSelfRegistrationRequestHandler::passwordToStore()
{
    return request().password();
}

client_server_protocol::Response *UserSelfRegistrationRequestHandler::store(const QString &storedForm)
{
    // An empty stored form is answered as a database failure and no user is created.
    if (storedForm.isEmpty())
        return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
    persistent_data_entities::UserProperties properties;
    // The options are read again here. The address is stored only when verification is on.
    if (engine()->serverPropertyEngine()->userSelfRegistrationOptions().isEmailVerificationRequired())
        properties.setEmailAddress(request().emailAddress());
    engine::UserEngine *users = engine()->userEngine();
    // The id is taken before creation so that the new user can be looked up right after.
    const qint64 userId = users->nextUserId();
    const qint64 now = Clock::current().utcMillis();
    // Created as active and not admin, with one timestamp for both creation and last modification.
    users->createUser(User(userId, request().userName(), storedForm,
                           persistent_data_entities::UserStatus::Active, false, properties, now, now));
    // A null lookup after createUser is how a failed insert is detected.
    if (users->findUserByUserId(userId).isNull())
        return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
    return answer(UserSelfRegistrationError::NoError);
}

client_server_protocol::Response *UserSelfRegistrationRequestHandler::storageFailure(storage::StorageFailureCause)
{
    return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
}

client_server_protocol::Response *
UserSelfRegistrationRequestHandler::answer(UserSelfRegistrationError error) const
{
    return new client_server_protocol::UserSelfRegistrationResponse(request().requestId(), error);
}

} // namespace network_message_processor_impl
