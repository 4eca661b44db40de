/*
 * Decides whether the requester may download a set of attachments by checking each one: it must
 * exist, and the requester must be a member of its room. The batch rule stops at the first
 * attachment that fails.
 */
#include "permission_watchers/DownloadAttachmentPermissionWatcher.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission DownloadAttachmentPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                     const QList<qint64> &attachmentIds)
{
    // For ids {5, 9}, where 5 passes and 9 is missing, 9's not-found denial is returned.
    for (qint64 attachmentId : attachmentIds) {
        const Permission permission = determineAttachmentPermission(watcher, attachmentId);
        if (!permission.isGranted())
            return permission;
    }
    // An empty list grants, since no id is checked.
    return Permission::granted();
}

Permission
DownloadAttachmentPermissionWatcher::determineAttachmentPermission(const PermissionWatcher &watcher,
                                                                   qint64 attachmentId)
{
    const Attachment attachment
        = watcher.engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull())
        return Permission::denied(engine::attachmentNotFoundText(attachmentId));
    const qint64 requesterUserId = watcher.requesterUserId();
    if (watcher.engine()
            ->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, attachment.roomId())
            .isNull())
        return Permission::denied(
            engine::userToRoomRelationNotFoundText(requesterUserId, attachment.roomId()));
    // No permission setting is consulted; membership alone grants.
    return Permission::granted();
}

} // namespace permission_watchers
