#include "impl/RequestRows.h"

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
    const auto &request = static_cast<const UserSessionInfosRequest &>(message);
    if (request.userId() == requesterUserId
        || engine->userEngine()->findUserByUserId(requesterUserId).isAdmin())
        return Permission::granted();
    return Permission::denied();
}

} // namespace

QList<RequestRow> connectionAndSessionRows()
{
    using T = NetworkMessageType;
    return {
        beforeLogin<HandshakeRequestHandler>(),
        beforeLogin<LoginRequestHandler>(),
        unserved(T::SetUserSessionSettingsRequest, &allowed),
        unserved(T::ServerHealthRequest, &adminOnly),
        afterLogin<UserIntercomSummariesRequestHandler>(&allowed),
        afterLogin<PingScoresRequestHandler>(&allowed),
        afterLogin<PingTimesRequestHandler>(&allowed),
        unserved(T::SimulateServerCrashRequest, &adminOnly),
        afterLogin<LogoutRequestHandler>(&allowed),
        afterLogin<SetVoIPDeviceTokenRequestHandler>(&allowed),
        afterLogin<SetPushNotificationEncryptionKeyRequestHandler>(&allowed),
        afterLogin<RenewWebApiAccessTokenRequestHandler>(
                &watched<CanRenewWebApiAccessTokenPermissionWatcher, RenewWebApiAccessTokenRequest,
                         &RenewWebApiAccessTokenRequest::targetUserId>),
        unserved(T::SetIdleStateRequest, &allowed),
        unserved(T::SetPresenceStatusRequest, &allowed),
        unserved(T::UserSessionInfosRequest, &userSessionInfosRule),
        unserved(T::DeleteUserSessionRequest, &allowed),
    };
}

} // namespace network_message_processor_impl
