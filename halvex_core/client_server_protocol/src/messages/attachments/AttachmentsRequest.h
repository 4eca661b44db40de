#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The attachments with the given ids; the Web API builds one for a download.
class AttachmentsRequest
    : public RequestMessage<AttachmentsRequest, NetworkMessageType::AttachmentsRequest,
                            Field<"m_attachmentIds", RawIdListEntry, AsSize>>
{
public:
    using Message::Message;
    QList<qint64> attachmentIds() const { return value<"m_attachmentIds">(); }
};

} // namespace client_server_protocol
