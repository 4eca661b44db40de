/*
 * Declares the notification carrying a map of presence statuses. The field is marked NotShown, so
 * toString builds the text of the map entries itself.
 */
#pragma once

#include "framework/Message.h"
#include "framework/TypeNameText.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The new presence of users whose status changed.
class PresenceStatusChangedEvent
    : public NotificationMessage<PresenceStatusChangedEvent,
                                 NetworkMessageType::PresenceStatusChangedEvent,
                                 Field<"m_presenceStatuses", PresenceStatusMapEntry, NotShown>>
{
public:
    using Message::Message;
    QString toString() const override
    {
        // typeNameText is given the field label and the texts that presenceEntryTexts makes from
        // the map.
        return typeNameText(*this, QStringLiteral("m_presenceStatuses={"), presenceEntryTexts(presenceStatuses()));
    }
    const PresenceStatusMap &presenceStatuses() const { return value<"m_presenceStatuses">(); }
};

} // namespace client_server_protocol
