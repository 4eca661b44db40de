/*
 * Registers the attachment requests together with the responses to renaming, deleting and moving.
 * Rename and delete are then paired through addErrorResponse; the move pair gets no such call.
 */
#pragma once

#include "AttachmentIdToLastModifiedRequest.h"
#include "AttachmentPagesRequest.h"
#include "AttachmentSummaryChecksumsRequest.h"
#include "AttachmentsRequest.h"
#include "CreateAttachmentRequest.h"
#include "DeleteAttachmentRequest.h"
#include "MoveAttachmentToAnotherTextMessageRequest.h"
#include "RenameAttachmentRequest.h"

namespace client_server_protocol {

// Announcing, fetching, syncing, renaming, deleting and moving attachments;
// the file contents travel in the chunk messages.
template<typename Registry> void addAttachmentMessages(Registry &registry)
{
    // The responses to the summary, pages, last-modified, create and attachments requests are
    // added in addAttachmentRecordMessages instead.
    registry.template add<AttachmentSummaryChecksumsRequest, AttachmentPagesRequest,
                          AttachmentIdToLastModifiedRequest, CreateAttachmentRequest,
                          AttachmentsRequest, RenameAttachmentRequest, RenameAttachmentResponse,
                          DeleteAttachmentRequest, DeleteAttachmentResponse,
                          MoveAttachmentToAnotherTextMessageRequest,
                          MoveAttachmentToAnotherTextMessageResponse>();
    // Runs after the add call, as in every group shown here.
    registry.template addErrorResponse<RenameAttachmentRequest, RenameAttachmentResponse>();
    registry.template addErrorResponse<DeleteAttachmentRequest, DeleteAttachmentResponse>();
}

} // namespace client_server_protocol
