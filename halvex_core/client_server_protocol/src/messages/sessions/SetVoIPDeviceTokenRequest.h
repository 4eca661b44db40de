#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The token of the device's VoIP push channel. It is a credential: the text
// form shows only its length.
class SetVoIPDeviceTokenRequest
    : public RequestMessage<SetVoIPDeviceTokenRequest,
                            NetworkMessageType::SetVoIPDeviceTokenRequest,
                            Field<"m_voIPDeviceToken", StringEntry, AsLength, Secret>>
{
public:
    using Message::Message;
    QString voIPDeviceToken() const { return value<"m_voIPDeviceToken">(); }
};

} // namespace client_server_protocol
