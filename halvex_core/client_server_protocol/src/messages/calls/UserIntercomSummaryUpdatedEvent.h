/*
 * Notification that carries one user's intercom summary; IntercomSummaryEntries reads and writes
 * the summary's five wire entries.
 */
#pragma once

#include "framework/Message.h"
#include "messages/calls/IntercomSummaryEntries.h"

namespace client_server_protocol {

// A user's intercom summary over all his sessions changed.
class UserIntercomSummaryUpdatedEvent
    : public NotificationMessage<UserIntercomSummaryUpdatedEvent,
                                 NetworkMessageType::UserIntercomSummaryUpdatedEvent,
                                 Field<"m_userIntercomSummary", IntercomSummaryEntries>>
{
public:
    using Message::Message;
    // Hands back the summary as the record type, so callers reach its user id and its four peer
    // lists directly.
    const persistent_data_entities::UserIntercomSummary &userIntercomSummary() const
    {
        return value<"m_userIntercomSummary">();
    }
};

} // namespace client_server_protocol
