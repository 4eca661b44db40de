#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// How much of a file the sending client has hashed, passed on to the room.
class AttachmentChecksumCalculationProgressBroadcast
    : public NotificationMessage<AttachmentChecksumCalculationProgressBroadcast,
                                 NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast,
                                 Field<"m_attachmentId", Int64Entry>,
                                 Field<"m_numberOfBytesDone", Int64Entry>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    qint64 numberOfBytesDone() const { return value<"m_numberOfBytesDone">(); }
};

} // namespace client_server_protocol
