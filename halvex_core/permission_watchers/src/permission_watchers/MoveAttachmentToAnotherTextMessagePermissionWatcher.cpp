/*
 * Grants moving an attachment only when two inner watchers, one for the attachment and one for the
 * target message, both grant.
 */
#include "permission_watchers/MoveAttachmentToAnotherTextMessagePermissionWatcher.h"

#include "permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h"

namespace permission_watchers {

Permission
MoveAttachmentToAnotherTextMessagePermissionWatcher::rule(const PermissionWatcher &watcher,
                                                          qint64 attachmentId, qint64 textMessageId)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    // Built without a parent and living only for this call.
    const RenameOrDeleteAttachmentPermissionWatcher leaving(attachmentId, requesterUserId,
                                                            watcher.engine(), nullptr);
    const CreateAttachmentForExistingTextMessagePermissionWatcher arriving(
        textMessageId, requesterUserId, watcher.engine(), nullptr);
    // Both inner watchers evaluated in their constructors; any denial becomes a denial without
    // text, so their reasons are dropped.
    if (leaving.permission().isGranted() && arriving.permission().isGranted())
        return Permission::granted();
    return Permission::denied();
}

} // namespace permission_watchers
