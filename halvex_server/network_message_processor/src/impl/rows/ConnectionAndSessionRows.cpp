/*
 * Lists the connection, session and housekeeping requests with their permission rules. The four
 * beforeLogin rows, for handshake, login, ping and connection setup, carry no rule; each
 * afterLogin row names one: allowed for most, adminOnly for server health and the simulated crash,
 * a watcher on targetUserId for renewing the web API token, and one local function for reading
 * session infos.
 */
#include "impl/RequestRows.h"
#include "impl/handlers/DeleteUserSessionRequestHandler.h"
#include "impl/handlers/UserSessionInfosRequestHandler.h"
#include "impl/handlers/InitConnectionRequestHandler.h"
#include "impl/handlers/PingRequestHandler.h"
#include "impl/handlers/ServerHealthRequestHandler.h"
#include "impl/handlers/SessionStateRequestHandlers.h"
#include "impl/handlers/SimulateServerCrashRequestHandler.h"

#include "impl/handlers/LogoutRequestHandler.h"
#include "impl/handlers/PingScoresRequestHandler.h"
#include "impl/handlers/PingTimesRequestHandler.h"
#include "impl/handlers/RenewWebApiAccessTokenRequestHandler.h"
#include "impl/handlers/SetPushNotificationEncryptionKeyRequestHandler.h"
#include "impl/handlers/SetVoIPDeviceTokenRequestHandler.h"
#include "impl/handlers/UserIntercomSummariesRequestHandler.h"
#include "impl/handlers/HandshakeRequestHandler.h"
#include "impl/handlers/LoginRequestHandler.h"

#include "messages/sessions/RenewWebApiAccessTokenRequest.h"
#include "messages/sessions/UserSessionInfosRequest.h"

#include "permission_watchers/CanRenewWebApiAccessTokenPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "users/User.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

namespace {

// A user's own sessions, or anyone's for an administrator.
Permission userSessionInfosRule(const NetworkMessage &message, qint64 requesterUserId,
                                engine::Engine *engine)
{
    // This rule is listed only against UserSessionInfosRequestHandler, so the unchecked cast takes
    // the message to be that request.
    const auto &request = static_cast<const UserSessionInfosRequest &>(message);
    // A request for the requester's own id is granted before any lookup; only a different id costs
    // a search for the requester, whose admin flag then decides. Example: requester 7 asking for
    // user 7 is granted at once; asking for user 9 is granted only if user 7 is an admin.
    if (request.userId() == requesterUserId
        || engine->userEngine()->findUserByUserId(requesterUserId).isAdmin())
        return Permission::granted();
    // Denied with no reason text, unlike the not-found denials in the attachment and text message
    // rows.
    return Permission::denied();
}

} // namespace

// Returns a new list on each call. DeleteUserSessionRequest is listed with allowed, so whatever
// limit applies to whose session may be deleted is not set in this table.
QList<RequestRow> connectionAndSessionRows()
{
    return {
        beforeLogin<HandshakeRequestHandler>(),
        beforeLogin<LoginRequestHandler>(),
        beforeLogin<PingRequestHandler>(),
        beforeLogin<InitConnectionRequestHandler>(),
        afterLogin<SetUserSessionSettingsRequestHandler>(&allowed),
        afterLogin<ServerHealthRequestHandler>(&adminOnly),
        afterLogin<SimulateServerCrashRequestHandler>(&adminOnly),
        afterLogin<SetIdleStateRequestHandler>(&allowed),
        afterLogin<SetPresenceStatusRequestHandler>(&allowed),
        afterLogin<UserSessionInfosRequestHandler>(&userSessionInfosRule),
        afterLogin<DeleteUserSessionRequestHandler>(&allowed),
        afterLogin<UserIntercomSummariesRequestHandler>(&allowed),
        afterLogin<PingScoresRequestHandler>(&allowed),
        afterLogin<PingTimesRequestHandler>(&allowed),
        afterLogin<LogoutRequestHandler>(&allowed),
        afterLogin<SetVoIPDeviceTokenRequestHandler>(&allowed),
        afterLogin<SetPushNotificationEncryptionKeyRequestHandler>(&allowed),
        afterLogin<RenewWebApiAccessTokenRequestHandler>(
                &watched<CanRenewWebApiAccessTokenPermissionWatcher, RenewWebApiAccessTokenRequest,
                         &RenewWebApiAccessTokenRequest::targetUserId>),
    };
}

} // namespace network_message_processor_impl
