#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// A scalable camera video frame of the sender, forwarded layer by layer. A
// frame whose bytes do not read fails the request.
class TransmitSvcVideoFrameRequest
    : public RequestMessage<TransmitSvcVideoFrameRequest,
                            NetworkMessageType::TransmitSvcVideoFrameRequest,
                            Field<"m_svcVideoFrame", SvcVideoFrameEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::SvcVideoFrame &svcVideoFrame() const
    {
        return value<"m_svcVideoFrame">();
    }
};

} // namespace client_server_protocol
