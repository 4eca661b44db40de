#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Makes a user a member of several public rooms at once; the answer
// lists the rooms the user was added to.
class AddUserToPublicRoomsRequest
    : public RequestMessage<AddUserToPublicRoomsRequest,
                            NetworkMessageType::AddUserToPublicRoomsRequest,
                            Field<"m_userId", Int64Entry>, Field<"m_roomIds", Int64ListEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    const QList<qint64> &roomIds() const { return value<"m_roomIds">(); }
};

} // namespace client_server_protocol
