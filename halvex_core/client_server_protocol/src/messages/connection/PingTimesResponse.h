#pragma once

#include "framework/Message.h"
#include "messages/connection/PingCodecs.h"

namespace client_server_protocol {

// The recent round-trip times of the sessions of the users around the
// requester, one list per session.
class PingTimesResponse
    : public ResponseWithoutErrorEntryMessage<PingTimesResponse,
                                              NetworkMessageType::PingTimesResponse,
                                              Field<"m_pingTimes", PingTimesEntries>>
{
public:
    using Message::Message;
    const persistent_data_entities::PingTimes &pingTimes() const { return value<"m_pingTimes">(); }
};

} // namespace client_server_protocol
