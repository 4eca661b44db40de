/*
 * Registers attachment requests for syncing, creating, fetching, renaming, deleting and moving
 * with a registry. Only the rename, delete and move answers are added here; the other requests'
 * responses are added by addAttachmentRecordMessages, so both groups are needed for those
 * exchanges. The template is instantiated for MessageRegistry in the matching .cpp.
 */
#pragma once

#include "messages/attachments/AttachmentIdToLastModifiedRequest.h"
#include "messages/attachments/AttachmentPagesRequest.h"
#include "messages/attachments/AttachmentSummaryChecksumsRequest.h"
#include "messages/attachments/AttachmentsRequest.h"
#include "messages/attachments/CreateAttachmentRequest.h"
#include "messages/attachments/DeleteAttachmentRequest.h"
#include "messages/attachments/DeleteAttachmentResponse.h"
#include "messages/attachments/MoveAttachmentToAnotherTextMessageRequest.h"
#include "messages/attachments/MoveAttachmentToAnotherTextMessageResponse.h"
#include "messages/attachments/RenameAttachmentRequest.h"
#include "messages/attachments/RenameAttachmentResponse.h"

namespace client_server_protocol {

// Announcing, fetching, syncing, renaming, deleting and moving attachments;
// the file contents travel in the chunk messages.
template<typename Registry> void addAttachmentMessages(Registry &registry)
{
    // The template keyword is required because registry has a dependent type; without it the angle
    // bracket would parse as a less-than.
    registry.template add<AttachmentSummaryChecksumsRequest, AttachmentPagesRequest,
                          AttachmentIdToLastModifiedRequest, CreateAttachmentRequest,
                          AttachmentsRequest, RenameAttachmentRequest, RenameAttachmentResponse,
                          DeleteAttachmentRequest, DeleteAttachmentResponse,
                          MoveAttachmentToAnotherTextMessageRequest,
                          MoveAttachmentToAnotherTextMessageResponse>();
    // Only rename and delete are paired with their responses for error answers; the move pair is
    // registered but not paired.
    registry.template addErrorResponse<RenameAttachmentRequest, RenameAttachmentResponse>();
    registry.template addErrorResponse<DeleteAttachmentRequest, DeleteAttachmentResponse>();
}

} // namespace client_server_protocol
