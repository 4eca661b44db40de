/*
 * Declares a request with a single field, the chosen presence status, which travels as an
 * Int8EnumEntry of PresenceStatus.
 */
#pragma once

#include "framework/Message.h"

#include "enumerations/PresenceStatus.h"

namespace client_server_protocol {

// The presence status that the sender's user chose.
class SetPresenceStatusRequest
    : public RequestMessage<
              SetPresenceStatusRequest, NetworkMessageType::SetPresenceStatusRequest,
              Field<"m_presenceStatus", Int8EnumEntry<persistent_data_entities::PresenceStatus>>>
{
public:
    using Message::Message;
    // Returns the status by value, typed as the enumeration rather than as a raw byte.
    persistent_data_entities::PresenceStatus presenceStatus() const
    {
        return value<"m_presenceStatus">();
    }
};

} // namespace client_server_protocol
