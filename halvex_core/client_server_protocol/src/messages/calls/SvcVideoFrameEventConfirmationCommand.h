#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A receiver confirms a video frame event; its quality manager learns from
// the delay.
class SvcVideoFrameEventConfirmationCommand
    : public NotificationMessage<SvcVideoFrameEventConfirmationCommand,
                                 NetworkMessageType::SvcVideoFrameEventConfirmationCommand,
                                 Field<"m_svcVideoFrameEventId", Int64Entry>,
                                 Field<"m_clientUtcTimestampInMillis", Int64Entry>>
{
public:
    using Message::Message;
    qint64 svcVideoFrameEventId() const { return value<"m_svcVideoFrameEventId">(); }
    qint64 clientUtcTimestampInMillis() const { return value<"m_clientUtcTimestampInMillis">(); }
};

} // namespace client_server_protocol
