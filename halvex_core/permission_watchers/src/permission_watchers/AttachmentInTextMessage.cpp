/*
 * Looks up an attachment and then the text message its record points to.
 */
#include "permission_watchers/AttachmentInTextMessage.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

namespace permission_watchers {

AttachmentInTextMessage findAttachmentInTextMessage(qint64 attachmentId, engine::Engine *engine)
{
    AttachmentInTextMessage found;
    found.attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    // Returns at once, so textMessage stays default and no message lookup runs.
    if (found.attachment.isNull()) {
        found.denial = Permission::denied(engine::attachmentNotFoundText(attachmentId));
        return found;
    }
    const qint64 textMessageId = found.attachment.textMessageId();
    found.textMessage = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    // The attachment is found but its message is not; both entities stay filled for the caller.
    if (found.textMessage.isNull())
        found.denial = Permission::denied(engine::textMessageNotFoundText(textMessageId));
    return found;
}

} // namespace permission_watchers
