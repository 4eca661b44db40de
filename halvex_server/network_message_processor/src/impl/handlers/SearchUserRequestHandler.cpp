/*
 * Searches all users for the request's phrase, keeps at most maxFoundUsers, and passes them
 * through disclosedUsers with the requester's id before answering.
 */
#include "impl/handlers/SearchUserRequestHandler.h"

#include "impl/handlers/UserDisclosure.h"

#include "messages/users/SearchUserResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "entity_sets/UserSet.h"
#include "users/UserListOperations.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// The cap is given to searchUsers, so disclosedUsers works on at most five users.
constexpr int maxFoundUsers = 5;

} // namespace

Response *SearchUserRequestHandler::handle()
{
    return new SearchUserResponse(
            request().requestId(),
            disclosedUsers(persistent_data_entities::searchUsers(engine()->userEngine()->allUsers(),
                                                                 request().searchPhrase(), maxFoundUsers),
                           userId(), engine()));
}

} // namespace network_message_processor_impl
