#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The requester's users-to-rooms chart. The checksum is that of the chart
// the client holds (empty when none); an equal chart is answered with a null
// one.
class UsersToRoomsChartRequest
    : public RequestMessage<UsersToRoomsChartRequest, NetworkMessageType::UsersToRoomsChartRequest,
                            Field<"m_slaveChartChecksum", BytesEntry>>
{
public:
    using Message::Message;
    const QByteArray &slaveChartChecksum() const { return value<"m_slaveChartChecksum">(); }
};

} // namespace client_server_protocol
