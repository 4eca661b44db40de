/*
 * Registers the chunk messages that carry attachment files in both directions, plus the messages
 * that fetch and set thumbnails, each request listed beside its response.
 */
#pragma once

#include "AppendAttachmentChunkRequest.h"
#include "AppendAttachmentChunkResponse.h"
#include "AttachmentChunkRequest.h"
#include "AttachmentChunkResponse.h"
#include "AttachmentThumbnailRequest.h"
#include "AttachmentThumbnailResponse.h"
#include "SetAttachmentThumbnailRequest.h"
#include "SetAttachmentThumbnailResponse.h"

namespace client_server_protocol {

// Moving attachment files and thumbnails between client and server.
template<typename Registry> void addAttachmentTransferMessages(Registry &registry)
{
    // Four request/response pairs: append chunk, chunk, thumbnail and set thumbnail.
    registry.template add<AppendAttachmentChunkRequest, AppendAttachmentChunkResponse,
                          AttachmentChunkRequest, AttachmentChunkResponse,
                          AttachmentThumbnailRequest, AttachmentThumbnailResponse,
                          SetAttachmentThumbnailRequest, SetAttachmentThumbnailResponse>();
    // Only the set-thumbnail pair goes through addErrorResponse; the other three do not.
    registry
        .template addErrorResponse<SetAttachmentThumbnailRequest, SetAttachmentThumbnailResponse>();
}

} // namespace client_server_protocol
