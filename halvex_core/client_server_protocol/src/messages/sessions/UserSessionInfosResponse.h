#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The live sessions of a user; the text form shows only their number.
class UserSessionInfosResponse
    : public ResponseMessage<UserSessionInfosResponse, NetworkMessageType::UserSessionInfosResponse,
                             Field<"m_userId", Int64Entry>,
                             Field<"m_userSessionInfos", UserSessionInfoListEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    const persistent_data_entities::UserSessionInfoList &userSessionInfos() const
    {
        return value<"m_userSessionInfos">();
    }
};

} // namespace client_server_protocol
