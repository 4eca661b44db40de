#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The rooms this session listens in, talks to, watches video in and streams
// video to; rooms without the matching permission are dropped by its
// handler.
class SetUserIntercomSummaryRequest
    : public RequestMessage<
          SetUserIntercomSummaryRequest, NetworkMessageType::SetUserIntercomSummaryRequest,
          Field<"m_listenInRoomIds", Int64ListEntry>, Field<"m_talkToRoomIds", Int64ListEntry>,
          Field<"m_watchVideoInRoomIds", Int64ListEntry>,
          Field<"m_streamVideoToRoomIds", Int64ListEntry>>
{
public:
    using Message::Message;
    QList<qint64> listenInRoomIds() const { return value<"m_listenInRoomIds">(); }
    QList<qint64> talkToRoomIds() const { return value<"m_talkToRoomIds">(); }
    QList<qint64> watchVideoInRoomIds() const { return value<"m_watchVideoInRoomIds">(); }
    QList<qint64> streamVideoToRoomIds() const { return value<"m_streamVideoToRoomIds">(); }
};

} // namespace client_server_protocol
