#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Checksums over the pictures of the users who share a room with the
// requester and over all users. Older servers sent only the first.
class UserPicturesChecksumResponse
    : public ResponseWithoutErrorEntryMessage<
          UserPicturesChecksumResponse, NetworkMessageType::UserPicturesChecksumResponse,
          Field<"m_byMutualRoomsUserPicturesChecksum", BytesEntry>,
          Field<"m_allUserPicturesChecksum", BytesEntry, WhenPresent>>
{
public:
    using Message::Message;
    QByteArray byMutualRoomsUserPicturesChecksum() const
    {
        return value<"m_byMutualRoomsUserPicturesChecksum">();
    }
    QByteArray allUserPicturesChecksum() const { return value<"m_allUserPicturesChecksum">(); }
};

} // namespace client_server_protocol
