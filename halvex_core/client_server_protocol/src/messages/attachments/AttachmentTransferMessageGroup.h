/*
 * Registers the upload chunk, download chunk, thumbnail fetch and thumbnail store messages, each
 * request together with its response, so this group is complete on its own.
 */
#pragma once

#include "messages/attachments/AppendAttachmentChunkRequest.h"
#include "messages/attachments/AppendAttachmentChunkResponse.h"
#include "messages/attachments/AttachmentChunkRequest.h"
#include "messages/attachments/AttachmentChunkResponse.h"
#include "messages/attachments/AttachmentThumbnailRequest.h"
#include "messages/attachments/AttachmentThumbnailResponse.h"
#include "messages/attachments/SetAttachmentThumbnailRequest.h"
#include "messages/attachments/SetAttachmentThumbnailResponse.h"

namespace client_server_protocol {

// Moving attachment files and thumbnails between client and server.
template<typename Registry> void addAttachmentTransferMessages(Registry &registry)
{
    registry.template add<AppendAttachmentChunkRequest, AppendAttachmentChunkResponse,
                          AttachmentChunkRequest, AttachmentChunkResponse,
                          AttachmentThumbnailRequest, AttachmentThumbnailResponse,
                          SetAttachmentThumbnailRequest, SetAttachmentThumbnailResponse>();
    // Only the set-thumbnail pair is linked for error answers; the chunk and thumbnail fetch pairs
    // are not.
    registry
        .template addErrorResponse<SetAttachmentThumbnailRequest, SetAttachmentThumbnailResponse>();
}

} // namespace client_server_protocol
