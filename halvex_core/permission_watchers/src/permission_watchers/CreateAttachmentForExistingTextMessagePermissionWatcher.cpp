/*
 * Decides whether the requester may attach files to an existing message. The message is looked up
 * for its room, and membership of that room is required of everyone, administrators included.
 * Administrators and moderators then pass. An owner must also pass the update-message watcher and
 * hold the attach permission for the message's thread.
 */
#include "permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"
#include "permission_watchers/UpdateTextMessagePermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission
CreateAttachmentForExistingTextMessagePermissionWatcher::rule(const PermissionWatcher &watcher,
                                                              qint64 textMessageId)
{
    engine::Engine *engine = watcher.engine();
    const qint64 requesterUserId = watcher.requesterUserId();
    const TextMessage textMessage
        = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(engine::textMessageNotFoundText(textMessageId));
    const qint64 roomId = textMessage.roomId();
    // Membership is checked before the administrator test, so an administrator outside the room is
    // refused.
    if (engine->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId)
            .isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    if (watcher.isRequesterActiveAdmin() || watcher.isRoomModerator(roomId))
        return Permission::granted();
    // Past this point only the message's owner can be granted.
    if (textMessage.userId() != requesterUserId)
        return Permission::denied(
            QStringLiteral("Requester is not the owner of this text message"));
    // A temporary, parentless watcher evaluates the update rule for the same message and
    // requester; only whether it grants matters, and its reason is replaced by the text below.
    if (!UpdateTextMessagePermissionWatcher(textMessageId, requesterUserId, engine, nullptr)
             .permission()
             .isGranted())
        return Permission::denied(
            QStringLiteral("Since there is no permission to update a text message, there is no "
                           "permission to add an attachment to it."));
    return Permission::fromState(
        effectiveRoomPermissions(requesterUserId, roomId, engine)
            .canAttachOrDeleteFilesInOwnTextMessages(textMessage.isInDiscussion()));
}

} // namespace permission_watchers
