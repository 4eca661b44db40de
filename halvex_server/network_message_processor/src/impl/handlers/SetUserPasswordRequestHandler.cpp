#include "impl/handlers/SetUserPasswordRequestHandler.h"

#include "impl/handlers/UserRevision.h"

#include "messages/users/SetUserPasswordResponse.h"
#include "users/UserPassword.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

#include "input_validators/InputValidationResult.h"
#include "input_validators/PasswordInputValidator.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;

Response *SetUserPasswordRequestHandler::handle()
{
    const qint64 targetId = request().userId();
    const auto refuse = [&](const QString &text) {
        return new SetUserPasswordResponse(request().requestId(), ResponseError(text), targetId);
    };
    engine::UserEngine *users = engine()->userEngine();
    const User target = users->findUserByUserId(targetId);
    if (target.isNull())
        return refuse(engine::userNotFoundText(targetId));
    const User requester = users->findUserByUserId(userId());
    if (requester.isNull())
        return refuse(engine::userNotFoundText(userId()));
    if (!requester.isAdmin()
        && !UserPassword::matchesPassword(request().currentPassword(), target.passwordHash()))
        return refuse(QStringLiteral("Provided current password and real current password do not match."));
    const InputValidationResult validation
            = PasswordInputValidator(true, nullptr).validate(request().newPassword());
    if (!validation.isValid())
        return refuse(validation.message());
    UserRevision revision(target);
    revision.passwordHash = UserPassword::storedFormOfPassword(request().newPassword());
    revision.properties.setUserForcedToChangeItsPassword(false);
    users->updateUser(revision.revised());
    return new SetUserPasswordResponse(request().requestId(), ResponseError(), targetId);
}

} // namespace network_message_processor_impl
