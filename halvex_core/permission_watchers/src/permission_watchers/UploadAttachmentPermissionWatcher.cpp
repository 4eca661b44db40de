/*
 * Decides whether the requester may upload data for an attachment, judged by his effective
 * permissions in the attachment's room for the thread its message is in.
 */
#include "permission_watchers/UploadAttachmentPermissionWatcher.h"

#include "permission_watchers/AttachmentInTextMessage.h"
#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission UploadAttachmentPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                   qint64 attachmentId)
{
    engine::Engine *engine = watcher.engine();
    // The helper gives the attachment, its message and an optional denial; when the denial is set
    // it is returned unchanged and the other two are not used.
    const auto [attachment, textMessage, denial]
        = findAttachmentInTextMessage(attachmentId, engine);
    if (denial)
        return *denial;
    const bool isInDiscussion = textMessage.isInDiscussion();
    const RoomPermissions permissions
        = effectiveRoomPermissions(watcher.requesterUserId(), attachment.roomId(), engine);
    // Either right is enough. The message's thread, main or discussion, selects which variant of
    // each right is read, and the room comes from the attachment.
    if (permissions.canAttachOrDeleteFilesInOwnTextMessages(isInDiscussion)
        == PermissionState::Granted)
        return Permission::granted();
    return Permission::fromState(permissions.canSendFilesIntoRoom(isInDiscussion));
}

} // namespace permission_watchers
