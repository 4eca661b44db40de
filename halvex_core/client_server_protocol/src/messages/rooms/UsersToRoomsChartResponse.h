#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The users-to-rooms chart; a null chart, sent as an empty entry, tells the
// client that its own chart is current.
class UsersToRoomsChartResponse
    : public ResponseWithoutErrorEntryMessage<UsersToRoomsChartResponse,
                                              NetworkMessageType::UsersToRoomsChartResponse,
                                              Field<"m_chart", UsersToRoomsChartEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::UsersToRoomsChart &chart() const { return value<"m_chart">(); }
};

} // namespace client_server_protocol
