/*
 * Looks up the requested users and passes them through disclosedUsers for the requester before
 * answering.
 */
#include "impl/handlers/UsersByUserIdsRequestHandler.h"

#include "impl/handlers/UserDisclosure.h"

#include "messages/users/UsersByUserIdsResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "entity_sets/UserSet.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace persistent_data_entities;

Response *UsersByUserIdsRequestHandler::handle()
{
    const UserSet users = engine()->userEngine()->usersByUserIds(request().userIds());
    // disclosedUsers takes the found list, the requester's id and the engine. Its result is
    // wrapped back into a UserSet.
    return new UsersByUserIdsResponse(
            request().requestId(),
            UserSet(disclosedUsers(users.list(), userId(), engine())));
}

} // namespace network_message_processor_impl
