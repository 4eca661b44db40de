#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The temporary password of the user; the text form shows only its length,
// and a body that does not read hides it too.
class ForceUserToChangeItsPasswordResponse
    : public ResponseMessage<ForceUserToChangeItsPasswordResponse,
                             NetworkMessageType::ForceUserToChangeItsPasswordResponse,
                             Field<"m_userId", Int64Entry>,
                             Field<"m_newTemporaryPassword", StringEntry, AsLength, Secret>>
{
public:
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    QString newTemporaryPassword() const { return value<"m_newTemporaryPassword">(); }
};

} // namespace client_server_protocol
