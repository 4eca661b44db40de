#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The user records with the given ids, in the order given.
class UsersByUserIdsRequest
    : public RequestMessage<UsersByUserIdsRequest, NetworkMessageType::UsersByUserIdsRequest,
                            Field<"m_userIds", Int64ListEntry, AsCompactList>>
{
public:
    using Message::Message;
    QList<qint64> userIds() const { return value<"m_userIds">(); }
};

} // namespace client_server_protocol
