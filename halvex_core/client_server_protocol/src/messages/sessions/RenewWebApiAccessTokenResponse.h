#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A new Web API access token; empty when the target user does not exist. The
// token is a credential: the text form shows only its size.
class RenewWebApiAccessTokenResponse
    : public ResponseWithoutErrorEntryMessage<RenewWebApiAccessTokenResponse,
                                              NetworkMessageType::RenewWebApiAccessTokenResponse,
                                              Field<"m_webApiAccessToken", BytesEntry, AsSize, Secret>>
{
public:
    using Message::Message;
    QByteArray webApiAccessToken() const { return value<"m_webApiAccessToken">(); }
};

} // namespace client_server_protocol
