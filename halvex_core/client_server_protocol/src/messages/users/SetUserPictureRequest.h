/*
 * Declares the request that sets one user's picture. It carries the user id, the image bytes shown
 * only by size, and a UserPictureProperties record read through a record blob entry; its traits
 * turn off showsRequestId.
 */
#pragma once

#include "framework/Message.h"
#include "users/UserPictureProperties.h"

namespace client_server_protocol {

// Sets a user's picture; empty data removes it. The image shows only as its
// size.
class SetUserPictureRequest
    : public RequestMessage<SetUserPictureRequest, NetworkMessageType::SetUserPictureRequest,
                            Field<"m_userId", Int64Entry>,
                            Field<"m_userPictureData", BytesEntry, AsSize>,
                            Field<"m_userPictureProperties",
                                  RecordBlobEntry<persistent_data_entities::UserPictureProperties>>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.showsRequestId = false};
    qint64 userId() const { return value<"m_userId">(); }
    QByteArray userPictureData() const { return value<"m_userPictureData">(); }
    persistent_data_entities::UserPictureProperties userPictureProperties() const
    {
        // The properties arrive as one blob entry, which RecordBlobEntry decodes into
        // UserPictureProperties.
        return value<"m_userPictureProperties">();
    }
};

} // namespace client_server_protocol
