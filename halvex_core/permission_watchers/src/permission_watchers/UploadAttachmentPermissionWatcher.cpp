#include "permission_watchers/UploadAttachmentPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission UploadAttachmentPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                   qint64 attachmentId)
{
    engine::Engine *engine = watcher.engine();
    const Attachment attachment
        = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull())
        return Permission::denied(engine::attachmentNotFoundText(attachmentId));
    const TextMessage textMessage
        = engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull())
        return Permission::denied(engine::textMessageNotFoundText(attachment.textMessageId()));
    const bool isInDiscussion = textMessage.isInDiscussion();
    const RoomPermissions permissions
        = effectiveRoomPermissions(watcher.requesterUserId(), attachment.roomId(), engine);
    if (permissions.canAttachOrDeleteFilesInOwnTextMessages(isInDiscussion)
        == PermissionState::Granted)
        return Permission::granted();
    return Permission::fromState(permissions.canSendFilesIntoRoom(isInDiscussion));
}

} // namespace permission_watchers
