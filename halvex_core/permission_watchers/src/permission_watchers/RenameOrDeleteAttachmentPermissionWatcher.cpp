#include "permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission RenameOrDeleteAttachmentPermissionWatcher::rule(const PermissionWatcher &watcher,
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
    if (watcher.isRequesterActiveAdmin() || watcher.isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    if (textMessage.userId() != watcher.requesterUserId())
        return Permission::denied(
            QStringLiteral("The requester user is not the owner of this attachment"));
    return Permission::fromState(
        effectiveRoomPermissions(watcher.requesterUserId(), attachment.roomId(), engine)
            .canAttachOrDeleteFilesInOwnTextMessages(textMessage.isInDiscussion()));
}

} // namespace permission_watchers
