/*
 * Decides whether the requester may change an issue's properties, checking in turn that the
 * message exists, the requester exists and he is a member of the message's room. A requester whose
 * edit of the message is granted by UpdateTextMessagePermissionWatcher passes at once, before the
 * message type is looked at. Otherwise the message must be an issue: its author and its assignees
 * pass, and anyone else needs canChangePropertiesOfUnrelatedIssues in his effective permissions
 * for that room.
 */
#include "permission_watchers/SetIssuePropertyPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"
#include "permission_watchers/UpdateTextMessagePermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SetIssuePropertyPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                   qint64 textMessageId)
{
    engine::Engine *engine = watcher.engine();
    const qint64 requesterUserId = watcher.requesterUserId();
    const TextMessage textMessage
        = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(engine::textMessageNotFoundText(textMessageId));
    if (watcher.requester().isNull())
        return Permission::denied(engine::userNotFoundText(requesterUserId));
    const qint64 roomId = textMessage.roomId();
    if (engine->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId)
            .isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    // A temporary parentless watcher, built with the constructor that keeps the type, gives its
    // present answer once; because this comes before the type check, an editor is granted even on
    // a message that is not an issue.
    if (UpdateTextMessagePermissionWatcher(textMessageId, requesterUserId, engine, nullptr)
            .permission()
            .isGranted())
        return Permission::granted();
    if (textMessage.textMessageType() != TextMessageType::Issue)
        return Permission::denied(QStringLiteral("Issue expected"));
    if (textMessage.userId() == requesterUserId
        || textMessage.properties().issueAssignees().contains(requesterUserId))
        return Permission::granted();
    // For a member who is neither author nor assignee, the state of the room right in his
    // effective permissions becomes the answer.
    return Permission::fromState(effectiveRoomPermissions(requesterUserId, roomId, engine)
                                     .canChangePropertiesOfUnrelatedIssues());
}

} // namespace permission_watchers
