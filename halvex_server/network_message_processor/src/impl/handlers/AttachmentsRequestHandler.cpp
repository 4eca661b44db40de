/*
 * Answers with whatever set the attachment engine selects for the requested ids; no filtering or
 * checking is done here.
 */
#include "impl/handlers/AttachmentsRequestHandler.h"

#include "messages/attachments/AttachmentsResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/AttachmentSet.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentsRequestHandler::handle()
{
    return new AttachmentsResponse(
            request().requestId(),
            engine()->attachmentEngine()->selectAttachmentsByAttachmentIds(request().attachmentIds()));
}

} // namespace network_message_processor_impl
