/*
 * Decides who may rename or delete an attachment: active admins and room moderators outright,
 * otherwise the message's owner through his effective room permission.
 */
#include "permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h"

#include "permission_watchers/AttachmentInTextMessage.h"
#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission RenameOrDeleteAttachmentPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                           qint64 attachmentId)
{
    engine::Engine *engine = watcher.engine();
    const auto [attachment, textMessage, denial]
        = findAttachmentInTextMessage(attachmentId, engine);
    if (denial)
        return *denial;
    // Admin is checked first, so for an admin the moderator lookup, which logs when the requester
    // is no member, never runs.
    if (watcher.isRequesterActiveAdmin() || watcher.isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    if (textMessage.userId() != watcher.requesterUserId())
        return Permission::denied(
            QStringLiteral("The requester user is not the owner of this attachment"));
    // The message's isInDiscussion flag is passed on to the permission query; a denial here
    // carries no text.
    return Permission::fromState(
        effectiveRoomPermissions(watcher.requesterUserId(), attachment.roomId(), engine)
            .canAttachOrDeleteFilesInOwnTextMessages(textMessage.isInDiscussion()));
}

} // namespace permission_watchers
