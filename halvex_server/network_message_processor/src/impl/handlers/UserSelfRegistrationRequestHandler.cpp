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
#include "users/UserPassword.h"

namespace network_message_processor_impl {

using client_server_protocol::UserSelfRegistrationError;
using persistent_data_entities::User;

client_server_protocol::Response *UserSelfRegistrationRequestHandler::handle()
{
    const auto answer = [this](UserSelfRegistrationError error) {
        return new client_server_protocol::UserSelfRegistrationResponse(request().requestId(), error);
    };
    const persistent_data_entities::UserSelfRegistrationOptions options
            = engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    if (!options.isUserSelfRegistrationEnabled())
        return answer(UserSelfRegistrationError::UserSelfRegistrationDisabled);
    engine::UserEngine *users = engine()->userEngine();
    if (!HalvexUserNameInputValidator(users, nullptr).validate(request().userName()).isValid())
        return answer(UserSelfRegistrationError::InvalidUserName);
    if (!PasswordInputValidator(true, nullptr).validate(request().password()).isValid())
        return answer(UserSelfRegistrationError::InvalidPassword);
    persistent_data_entities::UserProperties properties;
    if (options.isEmailVerificationRequired()) {
        if (!EmailAddressVerificationDataPool::instance(server())->isPending(
                    request().userName(), request().emailAddress(), request().verificationCode()))
            return answer(UserSelfRegistrationError::EmailAddressVerificationFailed);
        properties.setEmailAddress(request().emailAddress());
    }
    const QString storedPassword
            = persistent_data_entities::UserPassword::storedFormOfPassword(request().password());
    if (storedPassword.isEmpty())
        return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
    const qint64 userId = users->nextUserId();
    const qint64 now = Clock::current().utcMillis();
    users->createUser(User(userId, request().userName(), storedPassword,
                           persistent_data_entities::UserStatus::Active, false, properties, now, now));
    if (users->findUserByUserId(userId).isNull())
        return answer(UserSelfRegistrationError::CannotCreateUserInDatabase);
    return answer(UserSelfRegistrationError::NoError);
}

} // namespace network_message_processor_impl
