#pragma once

#include "framework/Message.h"
#include "server_properties/SmtpServerOptions.h"

namespace client_server_protocol {

// The server's mail server options; unreadable option bytes give the null record.
class SmtpServerOptionsResponse
    : public ResponseMessage<SmtpServerOptionsResponse,
                             NetworkMessageType::SmtpServerOptionsResponse,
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
