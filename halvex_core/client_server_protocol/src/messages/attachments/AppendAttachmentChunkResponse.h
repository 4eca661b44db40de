#pragma once

#include "framework/Message.h"
#include "messages/attachments/AppendAttachmentChunkError.h"

namespace client_server_protocol {

// The outcome of an appended chunk, in an enumeration of its own. In place of
// the error entry an empty one travels, whose content is ignored.
class AppendAttachmentChunkResponse
    : public ResponseWithoutErrorEntryMessage<
          AppendAttachmentChunkResponse, NetworkMessageType::AppendAttachmentChunkResponse,
          Field<"m_attachmentId", AfterIgnoredEntry<Int64Entry>>,
          Field<"m_error", Int8EnumEntry<AppendAttachmentChunkError>, WhenCountAtLeast<4>>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.showsError = false};
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    AppendAttachmentChunkError appendError() const { return value<"m_error">(); }
};

} // namespace client_server_protocol
