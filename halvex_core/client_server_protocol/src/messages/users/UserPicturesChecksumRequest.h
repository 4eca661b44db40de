#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The checksums over the pictures of the users who share a room with the
// requester and over those of all users.
class UserPicturesChecksumRequest
    : public RequestMessage<UserPicturesChecksumRequest,
                            NetworkMessageType::UserPicturesChecksumRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
