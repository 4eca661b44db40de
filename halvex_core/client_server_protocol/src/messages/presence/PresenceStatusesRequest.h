#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the presence of users; an empty list asks for every user the
// requester may see.
class PresenceStatusesRequest
    : public RequestMessage<PresenceStatusesRequest, NetworkMessageType::PresenceStatusesRequest,
                            Field<"m_userIds", Int64ListEntry, WhenPresent>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.decodeFailureLog = DecodeFailureLog::ReaderErrorText};
    QList<qint64> userIds() const { return value<"m_userIds">(); }
};

} // namespace client_server_protocol
