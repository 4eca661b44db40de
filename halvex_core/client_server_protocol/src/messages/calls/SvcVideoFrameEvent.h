#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// A video frame for one receiving session, cut to the layers that its quality
// manager grants.
class SvcVideoFrameEvent
    : public NotificationMessage<SvcVideoFrameEvent, NetworkMessageType::SvcVideoFrameEvent,
                                 Field<"m_svcVideoFrameEventId", Int64Entry>,
                                 Field<"m_senderUserId", Int64Entry>,
                                 Field<"m_svcVideoFrame", SvcVideoFrameEntry>>
{
public:
    using Message::Message;
    qint64 svcVideoFrameEventId() const { return value<"m_svcVideoFrameEventId">(); }
    qint64 senderUserId() const { return value<"m_senderUserId">(); }
    const persistent_data_entities::SvcVideoFrame &svcVideoFrame() const
    {
        return value<"m_svcVideoFrame">();
    }
};

} // namespace client_server_protocol
