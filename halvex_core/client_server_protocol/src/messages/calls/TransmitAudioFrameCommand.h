#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// An encoded audio frame that a client sends inside a UDP datagram.
class TransmitAudioFrameCommand
    : public NotificationMessage<TransmitAudioFrameCommand,
                                 NetworkMessageType::TransmitAudioFrameCommand,
                                 Field<"m_serializedAudioFrame", BytesEntry, AsSize>>
{
public:
    using Message::Message;
    QByteArray serializedAudioFrame() const { return value<"m_serializedAudioFrame">(); }
};

} // namespace client_server_protocol
