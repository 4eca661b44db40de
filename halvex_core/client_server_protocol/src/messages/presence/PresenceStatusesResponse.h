/*
 * Declares the answer holding a map of presence statuses. The field is marked NotShown, so
 * toString writes the entries through presenceEntryTexts.
 */
#pragma once

#include "framework/Message.h"
#include "framework/TypeNameText.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The presence of the requested users whom the requester may see.
class PresenceStatusesResponse
    : public ResponseWithoutErrorEntryMessage<
          PresenceStatusesResponse, NetworkMessageType::PresenceStatusesResponse,
          Field<"m_onlineStatuses", PresenceStatusMapEntry, NotShown>>
{
public:
    using Message::Message;
    QString toString() const override
    {
        // Follows the same text path as PresenceStatusChangedEvent, under the label
        // m_onlineStatuses.
        return typeNameText(*this, QStringLiteral("m_onlineStatuses={"), presenceEntryTexts(onlineStatuses()));
    }
    const PresenceStatusMap &onlineStatuses() const { return value<"m_onlineStatuses">(); }
};

} // namespace client_server_protocol
