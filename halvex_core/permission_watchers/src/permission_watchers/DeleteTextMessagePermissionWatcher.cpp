/*
 * Decides whether the requester may delete a message: it must exist, active administrators and
 * moderators of its room pass, and otherwise the owner needs canEditOrDeleteOwnTextMessages for
 * the message's thread.
 */
#include "permission_watchers/DeleteTextMessagePermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission DeleteTextMessagePermissionWatcher::rule(const PermissionWatcher &watcher,
                                                    qint64 textMessageId)
{
    const TextMessage textMessage
        = watcher.engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(engine::textMessageNotFoundText(textMessageId));
    // No membership check comes first; moderator status is taken in the message's own room.
    if (watcher.isRequesterActiveAdmin() || watcher.isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    if (textMessage.userId() != watcher.requesterUserId())
        return Permission::denied(
            QStringLiteral("Requester is not the owner of this text message"));
    // An owner who is no longer a member gets all-denied room permissions and is refused.
    return Permission::fromState(
        effectiveRoomPermissions(watcher.requesterUserId(), textMessage.roomId(), watcher.engine())
            .canEditOrDeleteOwnTextMessages(textMessage.isInDiscussion()));
}

} // namespace permission_watchers
