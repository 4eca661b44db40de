#include "impl/RequestRows.h"
#include "impl/handlers/ImportUsersRequestHandler.h"
#include "impl/handlers/ForceUserToChangeItsPasswordRequestHandler.h"

#include "messages/users/SetUserAdminRoleRequest.h"
#include "messages/users/SetUserPasswordRequest.h"
#include "messages/users/SetUserPictureRequest.h"
#include "messages/users/SetUserProfileFieldsRequest.h"
#include "messages/users/SetUserStatusRequest.h"

#include "permission_watchers/SearchUserPermissionWatcher.h"
#include "permission_watchers/SetUserAdminRolePermissionWatcher.h"
#include "permission_watchers/SetUserPasswordPermissionWatcher.h"
#include "permission_watchers/SetUserStatusPermissionWatcher.h"
#include "permission_watchers/UpdateUserProfilePermissionWatcher.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;
using persistent_data_entities::UserStatus;

namespace {

Permission setUserAdminRoleRule(const NetworkMessage &message, qint64 requesterUserId,
                                engine::Engine *engine)
{
    const auto &request = static_cast<const SetUserAdminRoleRequest &>(message);
    return SetUserAdminRolePermissionWatcher(request.userId(), requesterUserId, request.isAdmin(),
                                             engine, nullptr)
            .permission();
}

// Whatever the account's current status.
Permission setUserStatusRule(const NetworkMessage &message, qint64 requesterUserId,
                             engine::Engine *engine)
{
    const auto &request = static_cast<const SetUserStatusRequest &>(message);
    const QList<UserStatus> anyStatus{UserStatus::Active, UserStatus::Suspended,
                                      UserStatus::DeletionInProgress};
    return SetUserStatusPermissionWatcher(request.userId(), anyStatus, request.userStatus(),
                                          requesterUserId, engine, nullptr)
            .permission();
}

template<typename Message>
constexpr PermissionRule profileRule
        = &watched<UpdateUserProfilePermissionWatcher, Message, &Message::userId>;

} // namespace

QList<RequestRow> userRows()
{
    using T = NetworkMessageType;
    return {
        unserved(T::PresenceStatusesRequest, &allowed),
        unserved(T::UserPicturesChecksumRequest, &allowed),
        unserved(T::UserPictureRequest, &allowed),
        unserved(T::CreateUserRequest, &adminOnly),
        unserved(T::UsersByUserIdsRequest, &allowed),
        unserved(T::SetUserNameRequest, &adminOnly),
        unserved(T::SetUserPasswordRequest,
                 &watched<SetUserPasswordPermissionWatcher, SetUserPasswordRequest,
                          &SetUserPasswordRequest::userId>),
        unserved(T::SetUserProfileFieldsRequest, profileRule<SetUserProfileFieldsRequest>),
        unserved(T::SetUserAdminRoleRequest, &setUserAdminRoleRule),
        unserved(T::SetUserPictureRequest, profileRule<SetUserPictureRequest>),
        unserved(T::SetUserStatusRequest, &setUserStatusRule),
        unserved(T::SearchUserRequest, &watched<SearchUserPermissionWatcher, NetworkMessage>),
        unserved(T::UserThumbnailsRequest, &allowed),
        unserved(T::IsUserNameAvailableRequest, &allowed),
        afterLogin<ForceUserToChangeItsPasswordRequestHandler>(&adminOnly),
        afterLogin<ImportUsersRequestHandler>(&adminOnly),
    };
}

} // namespace network_message_processor_impl
