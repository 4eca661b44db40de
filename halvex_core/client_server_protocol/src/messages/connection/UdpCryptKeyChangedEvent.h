#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The key of the session's encrypted UDP audio; the text form shows its size.
class UdpCryptKeyChangedEvent
    : public NotificationMessage<UdpCryptKeyChangedEvent,
                                 NetworkMessageType::UdpCryptKeyChangedEvent,
                                 Field<"m_udpCryptKey", BytesEntry, AsSize, Secret>>
{
public:
    using Message::Message;
    QByteArray udpCryptKey() const { return value<"m_udpCryptKey">(); }
};

} // namespace client_server_protocol
