#pragma once

#include "framework/Message.h"
#include "messages/sessions/LoginResponseStatus.h"

#include <QMetaType>

namespace client_server_protocol {

// The outcome of a login in a status of its own; the error never travels.
// The session id binds connections, so the text form shows only its size.
class LoginResponse
    : public ResponseWithoutErrorEntryMessage<
              LoginResponse, NetworkMessageType::LoginResponse,
              Field<"m_status", Int8EnumEntry<LoginResponseStatus>,
                    NullValue<LoginResponseStatus::UnknownError>>,
              Field<"m_userSessionId", BytesEntry, AsSize, Secret>,
              Field<"m_userId", Int64Entry, WhenPresent, AbsentValue<-1>>,
              Field<"m_isCloudModeEnabled", BoolEntry, WhenPresent>>
{
public:
    using Message::Message;
    LoginResponseStatus status() const { return value<"m_status">(); }
    QByteArray userSessionId() const { return value<"m_userSessionId">(); }
    qint64 userId() const { return value<"m_userId">(); }
    bool isCloudModeEnabled() const { return value<"m_isCloudModeEnabled">(); }
};

} // namespace client_server_protocol

Q_DECLARE_METATYPE(client_server_protocol::LoginResponse)
