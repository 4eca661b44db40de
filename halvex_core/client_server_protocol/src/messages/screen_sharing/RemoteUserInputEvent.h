#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Input of the controlling (master) user for the controlled (slave) user's
// screen; the bytes are relayed unseen and never printed.
class RemoteUserInputEvent
    : public NotificationMessage<RemoteUserInputEvent, NetworkMessageType::RemoteUserInputEvent,
                                 Field<"m_roomId", Int64Entry, NullValue<qint64(-1)>>,
                                 Field<"m_masterUserId", Int64Entry, NullValue<qint64(-1)>>,
                                 Field<"m_slaveUserId", Int64Entry, NullValue<qint64(-1)>>,
                                 Field<"m_eventData", BytesEntry, AsByteArraySize>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 masterUserId() const { return value<"m_masterUserId">(); }
    qint64 slaveUserId() const { return value<"m_slaveUserId">(); }
    QByteArray eventData() const { return value<"m_eventData">(); }
};

} // namespace client_server_protocol
