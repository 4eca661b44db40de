#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A user's picture, sent back only when it changed after the time the
// client's copy was last modified.
class UserPictureRequest
    : public RequestMessage<UserPictureRequest, NetworkMessageType::UserPictureRequest,
                            Field<"m_userId", Int64Entry>,
                            Field<"m_userPictureLastModifiedUtcMillis", Int64Entry>>
{
public:
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    qint64 userPictureLastModifiedUtcMillis() const
    {
        return value<"m_userPictureLastModifiedUtcMillis">();
    }
};

} // namespace client_server_protocol
