#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// An audio frame relayed in UDP datagrams, with the sender and the channel
// number of his UDP connection.
class AudioFrameEvent
    : public NotificationMessage<AudioFrameEvent, NetworkMessageType::AudioFrameEvent,
                                 Field<"m_senderUserId", Int64Entry>,
                                 Field<"m_audioChannelId", Int32Entry>,
                                 Field<"m_serializedAudioFrame", BytesEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 senderUserId() const { return value<"m_senderUserId">(); }
    int audioChannelId() const { return value<"m_audioChannelId">(); }
    QByteArray serializedAudioFrame() const { return value<"m_serializedAudioFrame">(); }
};

} // namespace client_server_protocol
