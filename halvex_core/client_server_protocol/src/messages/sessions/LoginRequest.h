#pragma once

#include "framework/Message.h"

#include "enumerations/ClientType.h"

namespace client_server_protocol {

// A login with name and password. Older clients send neither the client
// type nor the device token (fewer than 5 entries), nor the certificate flag
// (fewer than 6). The password never shows in the text form, and the device
// token only by its length.
class LoginRequest
    : public RequestMessage<
              LoginRequest, NetworkMessageType::LoginRequest, Field<"m_userName", StringEntry>,
              Field<"m_password", StringEntry, NotShown, Secret>,
              Field<"m_clientType", Int8EnumEntry<persistent_data_entities::ClientType>,
                    WhenCountAtLeast<5>>,
              Field<"m_clientDeviceToken", StringEntry, WhenCountAtLeast<5>, AsLength, Secret>,
              Field<"m_isClientSignedByProductionCertificate", BoolEntry, WhenCountAtLeast<6>,
                    AbsentValue<true>>>
{
public:
    using Message::Message;
    QString userName() const { return value<"m_userName">(); }
    QString password() const { return value<"m_password">(); }
    persistent_data_entities::ClientType clientType() const { return value<"m_clientType">(); }
    QString clientDeviceToken() const { return value<"m_clientDeviceToken">(); }
    bool isClientSignedByProductionCertificate() const
    {
        return value<"m_isClientSignedByProductionCertificate">();
    }
};

} // namespace client_server_protocol
