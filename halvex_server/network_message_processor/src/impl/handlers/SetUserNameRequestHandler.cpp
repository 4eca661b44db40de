/*
 * Renames an account after two checks, in this order: the target user must exist, and the new name
 * must pass the user name validator. Each answer, error or not, carries the target id so the
 * client can tell which account it concerns.
 */
#include "impl/handlers/SetUserNameRequestHandler.h"

#include "impl/handlers/UserRevision.h"

#include "messages/users/SetUserNameResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

#include "input_validators/HalvexUserNameInputValidator.h"
#include "input_validators/InputValidationResult.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetUserNameRequestHandler::handle()
{
    const qint64 targetId = request().userId();
    engine::UserEngine *users = engine()->userEngine();
    const persistent_data_entities::User stored = users->findUserByUserId(targetId);
    if (stored.isNull())
        return new SetUserNameResponse(request().requestId(),
                                       ResponseError(engine::userNotFoundText(targetId)), targetId);
    // Validation runs only after the user is found, so an unknown id is reported even when the
    // name is also invalid. The validator is given the user engine.
    const InputValidationResult validation
            = HalvexUserNameInputValidator(users, nullptr).validate(request().userName());
    if (!validation.isValid())
        return new SetUserNameResponse(request().requestId(), ResponseError(validation.message()), targetId);
    // Only userName is changed in the revision, and the other stored fields are written back
    // unchanged.
    UserRevision revision(stored);
    revision.userName = request().userName();
    users->updateUser(revision.revised());
    return new SetUserNameResponse(request().requestId(), ResponseError(), targetId);
}

} // namespace network_message_processor_impl
