#pragma once

#include "framework/Message.h"
#include "server_properties/SmtpServerOptions.h"

namespace client_server_protocol {

// Tells administrators that the mail server options changed. Bytes that do not decode give a
// null record in a valid event.
class SmtpServerOptionsChangedEvent
    : public NotificationMessage<
          SmtpServerOptionsChangedEvent, NetworkMessageType::SmtpServerOptionsChangedEvent,
          Field<"m_smtpServerOptions",
                RecordBlobEntry<persistent_data_entities::SmtpServerOptions>, Secret>>
{
public:
    using Message::Message;
    const persistent_data_entities::SmtpServerOptions &smtpServerOptions() const
    {
        return value<"m_smtpServerOptions">();
    }
};

} // namespace client_server_protocol
