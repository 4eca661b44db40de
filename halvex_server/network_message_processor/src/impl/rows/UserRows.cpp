/*
 * Lists the user account requests: pictures, profiles, passwords, admin role, status, search,
 * import and the self-registration steps. Creating, renaming and importing users and forcing a
 * password change are adminOnly, while reading pictures, thumbnails, presence and users by id uses
 * allowed. Two local functions build watchers whose arguments are not request fields alone: the
 * admin role watcher takes the requester between the target and the flag, and the status watcher
 * takes a list of accepted current statuses. The self-registration rows take no rule, and one of
 * them is listed with beforeLogin rather than selfRegistrationStep.
 */
#include "impl/RequestRows.h"
#include "impl/handlers/ImportUsersRequestHandler.h"
#include "impl/handlers/ForceUserToChangeItsPasswordRequestHandler.h"

#include "impl/handlers/CheckEmailAddressVerificationCodeRequestHandler.h"
#include "impl/handlers/CreateUserRequestHandler.h"
#include "impl/handlers/IsUserNameAvailableRequestHandler.h"
#include "impl/handlers/PresenceStatusesRequestHandler.h"
#include "impl/handlers/SearchUserRequestHandler.h"
#include "impl/handlers/SendEmailAddressVerificationCodeRequestHandler.h"
#include "impl/handlers/SetUserAdminRoleRequestHandler.h"
#include "impl/handlers/SetUserNameRequestHandler.h"
#include "impl/handlers/SetUserPasswordRequestHandler.h"
#include "impl/handlers/SetUserPictureRequestHandler.h"
#include "impl/handlers/SetUserProfileFieldsRequestHandler.h"
#include "impl/handlers/SetUserStatusRequestHandler.h"
#include "impl/handlers/UserPictureRequestHandler.h"
#include "impl/handlers/UserPicturesChecksumRequestHandler.h"
#include "impl/handlers/UserSelfRegistrationRequestHandler.h"
#include "impl/handlers/UserSelfRegistrationRequirementsRequestHandler.h"
#include "impl/handlers/UserThumbnailsRequestHandler.h"
#include "impl/handlers/UsersByUserIdsRequestHandler.h"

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

// Listed only against SetUserAdminRoleRequestHandler; the watcher is given the target, the
// requester and then the wanted admin flag, so granting and revoking are checked separately.
Permission setUserAdminRoleRule(const NetworkMessage &message, qint64 requesterUserId,
                                engine::Engine *engine)
{
    // The cast is unchecked and relies on this rule being listed only with its own request type.
    const auto &request = static_cast<const SetUserAdminRoleRequest &>(message);
    // The argument order differs from the other watchers here: target user first, then the
    // requester, then the flag.
    return SetUserAdminRolePermissionWatcher(request.userId(), requesterUserId, request.isAdmin(),
                                             engine, nullptr)
            .permission();
}

// Whatever the account's current status.
Permission setUserStatusRule(const NetworkMessage &message, qint64 requesterUserId,
                             engine::Engine *engine)
{
    // The cast is unchecked and relies on this rule being listed only with
    // SetUserStatusRequestHandler.
    const auto &request = static_cast<const SetUserStatusRequest &>(message);
    // Built anew on each call, and it names three statuses as accepted current ones.
    const QList<UserStatus> anyStatus{UserStatus::Active, UserStatus::Suspended,
                                      UserStatus::DeletionInProgress};
    // The watcher gets the target, the accepted current statuses, the wanted new status and then
    // the requester.
    return SetUserStatusPermissionWatcher(request.userId(), anyStatus, request.userStatus(),
                                          requesterUserId, engine, nullptr)
            .permission();
}

// Shared by the profile fields and picture requests, both read on userId, the account being
// changed.
template<typename Message>
constexpr PermissionRule profileRule
        = &watched<UpdateUserProfilePermissionWatcher, Message, &Message::userId>;

} // namespace

// Returns a new list on each call. Like CreatePublicRoom in the room rows, the search watcher is
// listed with NetworkMessage and gets no request field. SetUserPassword uses its own watcher on
// the target userId rather than profileRule, and SetUserName is adminOnly rather than using
// profileRule.
QList<RequestRow> userRows()
{
    return {
        afterLogin<PresenceStatusesRequestHandler>(&allowed),
        afterLogin<UserPicturesChecksumRequestHandler>(&allowed),
        afterLogin<UserPictureRequestHandler>(&allowed),
        afterLogin<CreateUserRequestHandler>(&adminOnly),
        afterLogin<UsersByUserIdsRequestHandler>(&allowed),
        afterLogin<SetUserNameRequestHandler>(&adminOnly),
        afterLogin<SetUserPasswordRequestHandler>(
                &watched<SetUserPasswordPermissionWatcher, SetUserPasswordRequest,
                         &SetUserPasswordRequest::userId>),
        afterLogin<SetUserProfileFieldsRequestHandler>(profileRule<SetUserProfileFieldsRequest>),
        afterLogin<SetUserAdminRoleRequestHandler>(&setUserAdminRoleRule),
        afterLogin<SetUserPictureRequestHandler>(profileRule<SetUserPictureRequest>),
        afterLogin<SetUserStatusRequestHandler>(&setUserStatusRule),
        afterLogin<SearchUserRequestHandler>(&watched<SearchUserPermissionWatcher, NetworkMessage>),
        afterLogin<UserThumbnailsRequestHandler>(&allowed),
        // Self-registration, by people without an account.
        selfRegistrationStep<IsUserNameAvailableRequestHandler>(),
        beforeLogin<UserSelfRegistrationRequirementsRequestHandler>(),
        selfRegistrationStep<UserSelfRegistrationRequestHandler>(),
        selfRegistrationStep<SendEmailAddressVerificationCodeRequestHandler>(),
        selfRegistrationStep<CheckEmailAddressVerificationCodeRequestHandler>(),
        afterLogin<ForceUserToChangeItsPasswordRequestHandler>(&adminOnly),
        afterLogin<ImportUsersRequestHandler>(&adminOnly),
    };
}

} // namespace network_message_processor_impl
