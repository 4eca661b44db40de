/*
 * Registers the messages about attachment records with a registry: room events and progress
 * notices, the responses to the sync, create and fetch requests of the attachment group, and the
 * file-info, state and checksum exchanges. The state and checksum requests are then paired with
 * their responses for error answers. The template is instantiated for MessageRegistry in the
 * matching .cpp.
 */
#pragma once

#include "messages/attachments/AttachmentChecksumCalculationProgressBroadcast.h"
#include "messages/attachments/AttachmentCreatedEvent.h"
#include "messages/attachments/AttachmentDeletedEvent.h"
#include "messages/attachments/AttachmentFileInfoRequest.h"
#include "messages/attachments/AttachmentFileInfoResponse.h"
#include "messages/attachments/AttachmentIdToLastModifiedResponse.h"
#include "messages/attachments/AttachmentPagesResponse.h"
#include "messages/attachments/AttachmentSummaryChecksumsResponse.h"
#include "messages/attachments/AttachmentUpdatedEvent.h"
#include "messages/attachments/AttachmentUploadProgressEvent.h"
#include "messages/attachments/AttachmentsResponse.h"
#include "messages/attachments/CreateAttachmentResponse.h"
#include "messages/attachments/SetAttachmentFileChecksumRequest.h"
#include "messages/attachments/SetAttachmentFileChecksumResponse.h"
#include "messages/attachments/UpdateAttachmentStateRequest.h"
#include "messages/attachments/UpdateAttachmentStateResponse.h"

namespace client_server_protocol {

// Attachment records: their files' state, checksums and synchronisation.
// UpdateAttachmentStateResponse is sent, never read.
template<typename Registry> void addAttachmentRecordMessages(Registry &registry)
{
    // This list holds the responses to requests that addAttachmentMessages registers, such as the
    // pages, summary, last-modified, create and attachments requests.
    registry.template add<
        AttachmentDeletedEvent, AttachmentUploadProgressEvent,
        AttachmentChecksumCalculationProgressBroadcast, AttachmentSummaryChecksumsResponse,
        AttachmentPagesResponse, AttachmentIdToLastModifiedResponse, UpdateAttachmentStateRequest,
        AttachmentFileInfoRequest, AttachmentFileInfoResponse, CreateAttachmentResponse,
        AttachmentsResponse, AttachmentCreatedEvent, AttachmentUpdatedEvent,
        SetAttachmentFileChecksumRequest, SetAttachmentFileChecksumResponse>();
    // UpdateAttachmentStateResponse is kept out of the add list above and registered only through
    // addCopyOnly.
    registry.template addCopyOnly<UpdateAttachmentStateResponse>();
    // Pairing works even though the response was added through addCopyOnly rather than add.
    registry
        .template addErrorResponse<UpdateAttachmentStateRequest, UpdateAttachmentStateResponse>();
    registry.template addErrorResponse<SetAttachmentFileChecksumRequest,
                                       SetAttachmentFileChecksumResponse>();
}

} // namespace client_server_protocol
