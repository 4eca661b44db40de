/*
 * Registers the attachment-record messages: their events and progress reports, the responses to
 * requests that addAttachmentMessages adds, and the state, file-info and checksum requests. One
 * response goes through addCopyOnly rather than add, and the state and checksum requests are
 * paired with their responses.
 */
#pragma once

#include "AttachmentChecksumCalculationProgressBroadcast.h"
#include "AttachmentCreatedEvent.h"
#include "AttachmentDeletedEvent.h"
#include "AttachmentFileInfoRequest.h"
#include "AttachmentFileInfoResponse.h"
#include "AttachmentIdToLastModifiedResponse.h"
#include "AttachmentPagesResponse.h"
#include "AttachmentSummaryChecksumsResponse.h"
#include "AttachmentUpdatedEvent.h"
#include "AttachmentUploadProgressEvent.h"
#include "AttachmentsResponse.h"
#include "CreateAttachmentResponse.h"
#include "SetAttachmentFileChecksumRequest.h"
#include "SetAttachmentFileChecksumResponse.h"
#include "UpdateAttachmentStateRequest.h"
#include "UpdateAttachmentStateResponse.h"

namespace client_server_protocol {

// Attachment records: their files' state, checksums and synchronisation.
// UpdateAttachmentStateResponse is sent, never read.
template<typename Registry> void addAttachmentRecordMessages(Registry &registry)
{
    // Holds AttachmentSummaryChecksumsResponse, AttachmentPagesResponse,
    // AttachmentIdToLastModifiedResponse, CreateAttachmentResponse and AttachmentsResponse, whose
    // requests addAttachmentMessages adds; moving either side means checking the other group.
    registry.template add<
        AttachmentDeletedEvent, AttachmentUploadProgressEvent,
        AttachmentChecksumCalculationProgressBroadcast, AttachmentSummaryChecksumsResponse,
        AttachmentPagesResponse, AttachmentIdToLastModifiedResponse, UpdateAttachmentStateRequest,
        AttachmentFileInfoRequest, AttachmentFileInfoResponse, CreateAttachmentResponse,
        AttachmentsResponse, AttachmentCreatedEvent, AttachmentUpdatedEvent,
        SetAttachmentFileChecksumRequest, SetAttachmentFileChecksumResponse>();
    // The only addCopyOnly call among the groups shown.
    registry.template addCopyOnly<UpdateAttachmentStateResponse>();
    // Pairs a request from the add list with the response registered just above through
    // addCopyOnly.
    registry
        .template addErrorResponse<UpdateAttachmentStateRequest, UpdateAttachmentStateResponse>();
    registry.template addErrorResponse<SetAttachmentFileChecksumRequest,
                                       SetAttachmentFileChecksumResponse>();
}

} // namespace client_server_protocol
