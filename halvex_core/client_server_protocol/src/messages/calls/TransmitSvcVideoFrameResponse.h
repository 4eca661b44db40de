#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to a video frame: the server's UTC time when it answered.
class TransmitSvcVideoFrameResponse
    : public ResponseWithoutErrorEntryMessage<TransmitSvcVideoFrameResponse,
                                              NetworkMessageType::TransmitSvcVideoFrameResponse,
                                              Field<"m_serverUtcTimestampInMillis", Int64Entry>>
{
public:
    using Message::Message;
    qint64 serverUtcTimestampInMillis() const { return value<"m_serverUtcTimestampInMillis">(); }
};

} // namespace client_server_protocol
