#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The thumbnails of the given users; the Web API builds one for its
// thumbnail route.
class UserThumbnailsRequest
    : public RequestMessage<UserThumbnailsRequest, NetworkMessageType::UserThumbnailsRequest,
                            Field<"m_userIds", Int64ListEntry, AsSize>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    QList<qint64> userIds() const { return value<"m_userIds">(); }
};

} // namespace client_server_protocol
